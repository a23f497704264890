// Supply orders: creation from the catalogue, the carriage check, sending to
// a real SMTP server on 127.0.0.1 (STARTTLS and login), the printed order
// read back from its PDF, and the windows as a pharmacist fills them.

#include "data/datamoduledib.h"
#include "drugs/commandes.h"
#include "drugs/envoiemail.h"
#include "drugs/wcommandes.h"
#include "drugs/wprtbdc.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/serveurs.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/report/painter.h"
#include "platform/settings/keystore.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using fixtures::CertificatEssai;
using fixtures::ServeurSmtp;

namespace {

// Every third article in Banc takes this long label, so the printed order and the mail rows meet
// text wider than the others.
const QString kLongLibelle = QStringLiteral(
    "PILULIER HEBDOMADAIRE 7 JOURS x 4 PRISES – BLISTERS THERMOFORMÉS À USAGE UNIQUE, CARTON DE 50 SEMAINES");

// Each test builds one bench on its own application folder and drug base. Members are initialised
// in declaration order: dm is opened from app, dib refers into dm, and commandes takes dib.
// Reordering them would use one before it exists.
struct Banc {
    fixtures::Application app;
    std::unique_ptr<TDataModuleDib> dm = app.ouvreBaseDib();
    db::Connection &dib = dm->ADOMyConnection;
    Commandes commandes{dib};

    // Fills T_ARTICLE and writes the client's coordinates. Commandes::Nouvelle then gives one line
    // per article, as nouvelleCommande checks with 6.
    Banc(int articles = 6)
    {
        // The .5 puts the clock at noon; nouvelleCommande expects the order date cut back to the
        // whole day 46100.
        app.horloge.set(46100.5);   // 19/03/2026 12:00
        // arg(i, 4, 10, '0') pads the number to four digits, so 7 gives ART-0007, the code order
        // the tests expect.
        for (int i = 1; i <= articles; ++i)
            dib.exec(QStringLiteral("insert into T_ARTICLE (CATEGORIE, CODEART, LIBELLE) values (?, ?, ?)"),
                     {QStringLiteral("Piluliers"), QStringLiteral("ART-%1").arg(i, 4, 10, QLatin1Char('0')),
                      i % 3 == 0 ? kLongLibelle : QStringLiteral("Article n° %1 « spécial »").arg(i)});
        // Accents, an apostrophe, an ampersand and a superscript letter, so the mail subject and
        // the printed order carry text that needs care.
        CoordonneesBdc c;
        c.codeClient = QStringLiteral("C-00457");
        c.nomClient = QStringLiteral("Pharmacie de l'Église Saint-Étienne-du-Mont & Fils");
        c.emailClient = QStringLiteral("pharmacie@exemple.fr");
        c.adresse = QStringLiteral("12 bis, rue du Faubourg Saint-Honoré, Bâtiment C, 3ᵉ étage");
        c.cp = QStringLiteral("75008");
        c.ville = QStringLiteral("Paris");
        c.tel = QStringLiteral("01 23 45 67 89");
        // 587 is only a placeholder port; tests that use a real server overwrite it with that
        // server's port.
        c.portSmtp = 587;
        c.Ecrit(dib);
    }

    // Writes the given keys into the Smtp section of serveurs.ini, and the supplier and test
    // addresses into its Commandes section. envoiNonConfigure relies on no test calling this
    // before its first check.
    void serveurs(const QMap<QString, QString> &smtp, const QString &adresseCommande)
    {
        settings::KeyStore s(app.fichier(QStringLiteral("serveurs.ini")), QStringLiteral("Smtp"));
        for (auto it = smtp.begin(); it != smtp.end(); ++it)
            s.write(it.key(), it.value());
        settings::KeyStore c(app.fichier(QStringLiteral("serveurs.ini")), QStringLiteral("Commandes"));
        c.write(QStringLiteral("adressecommande"), adresseCommande);
        c.write(QStringLiteral("adressetest"), QStringLiteral("test@editeur.test"));
    }

    // Entries follow the lines in the order Lit returns them. Lines past the list's end keep their
    // current quantity.
    void quantites(qint64 no, const QList<int> &q)   // -1: left empty
    {
        const CommandeBdc c = commandes.Lit(no);
        for (int i = 0; i < q.size(); ++i)
            commandes.EcritQuantite(c.lignes[size_t(i)].noLigne, q[i] < 0 ? std::nullopt : std::optional<qint64>(q[i]));
    }

    // Reads the stamp straight from T_COMMANDE. An unsent order reads as 0.0, the value the tests
    // expect for "not sent".
    double dateEnvoi(qint64 no)
    {
        return dib.scalar(QStringLiteral("select DATEENVOI from T_COMMANDE where NOCOMMANDE = ?"), {no}).toDouble();
    }
};

// A clock that tells one time while an SMTP server has no message and
// another once it holds one; installed as the program's clock while it lives.
class HorlogeServeur : public rtl::Clock {
public:
    // Saves the program's current clock before installing itself, so that the destructor can put
    // it back.
    HorlogeServeur(const ServeurSmtp &serveur, rtl::TDateTime avant, rtl::TDateTime apres)
        : m_serveur(serveur), m_avant(avant), m_apres(apres), m_precedente(&rtl::clock())
    {
        rtl::setClock(this);
    }
    ~HorlogeServeur() override { rtl::setClock(m_precedente); }
    // The server is asked on every call. The time therefore jumps from m_avant to m_apres the
    // moment the first message arrives, which lets parcours tell the click time from the delivery
    // time.
    rtl::TDateTime now() const override { return m_serveur.messages().isEmpty() ? m_avant : m_apres; }

private:
    // Held by reference, so the server must outlive this clock; in parcours it is declared first
    // and destroyed last.
    const ServeurSmtp &m_serveur;
    rtl::TDateTime m_avant, m_apres;
    rtl::Clock *m_precedente;
};

} // namespace

class TestCommandes : public QObject {
    Q_OBJECT

private slots:
    void nouvelleCommande();
    void franco_data();
    void franco();
    void envoiAuServeur();
    void envoiServeurArrete();
    void envoiNonConfigure();
    void renvoi();
    void suppression();
    void quantiteSaisie_data();
    void quantiteSaisie();
    void coordonnees_data();
    void coordonnees();
    void piecesJointes_data();
    void piecesJointes();
    void envoyerEmailAvecPieces();
    void bonImprime();
    void fenetres();
    void parcours();
};

// Nouvelle copies every article into a line without a quantity and keeps only the day of the time
// given.
void TestCommandes::nouvelleCommande()
{
    Banc b;
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    const CommandeBdc c = b.commandes.Lit(no);
    QCOMPARE(c.dateCommande, 46100.0);   // the day, without its time
    QCOMPARE(c.dateEnvoi, 0.0);
    QCOMPARE(c.lignes.size(), size_t(6));
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(c.lignes[size_t(i)].code, QStringLiteral("ART-%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        QVERIFY(!c.lignes[size_t(i)].qte);
    }
    // A second order has its own lines.
    const qint64 no2 = b.commandes.Nouvelle(b.app.horloge.now());
    // 6 lines for the second order and 12 in all, so each order got its own lines rather than
    // sharing the first one's.
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_LIGNEBDC where NOBDC = ?"), {no2}).toInt(), 6);
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_LIGNEBDC")).toInt(), 12);
}

void TestCommandes::franco_data()
{
    // Quantities go to the order's first lines, -1 leaving a line empty. The warning shows when
    // the first four lines add up to less than three: 1+1+0 = 2 warns, 0+2+0+1 = 3 does not, and
    // 5+5 on lines five and six count for nothing.
    QTest::addColumn<QList<int>>("quantites");
    QTest::addColumn<bool>("avertit");
    QTest::addColumn<QStringList>("lignesEnvoyees");

    QTest::newRow("deux cartons") << QList<int>{1, 1, 0, -1, 10} << true << QStringList{"ART-0001", "ART-0002", "ART-0005"};
    QTest::newRow("trois cartons") << QList<int>{0, 2, 0, 1} << false << QStringList{"ART-0002", "ART-0004"};
    QTest::newRow("le cinquième ne compte pas") << QList<int>{-1, -1, -1, -1, 5, 5} << true
                                                << QStringList{"ART-0005", "ART-0006"};
}

void TestCommandes::franco()
{
    QFETCH(QList<int>, quantites);
    QFETCH(bool, avertit);
    QFETCH(QStringList, lignesEnvoyees);
    Banc b;
    b.serveurs({{"hote", "127.0.0.1"}}, QStringLiteral("commandes@fournisseur.test"));
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    b.quantites(no, quantites);
    // One Yes is queued for the question the sending asks.
    b.app.prompts.answers = {ui::Answer::Yes};
    QString corps, de, a, objet;
    b.app.horloge.set(46100.75);
    // The server takes eight seconds to accept the message: the order is
    // stamped when it has it.
    const auto r = b.commandes.Envoie(no, b.app.prompts, b.app.horloge, [&](auto t, auto d, auto x, auto o, qint64) {
        corps = t, de = d, a = x, objet = o;
        b.app.horloge.advance(8.0 / 86400);
        return QString();
    });
    QCOMPARE(r, ResultatEnvoi::Envoyee);
    QCOMPARE(b.app.prompts.count("warning"), avertit ? 1 : 0);
    if (avertit)
        QCOMPARE(b.app.prompts.texts().first(),
                 QStringLiteral("Attention, vous n'avez pas atteint le franco de port\nMinimum 3 cartons panachés"));
    QCOMPARE(b.app.prompts.last(), QStringLiteral("La commande a été envoyée avec succès"));
    // The stamp is the time after the sender returned: 46100.75 plus 8/86400 of a day.
    QCOMPARE(b.dateEnvoi(no), 46100.75 + 8.0 / 86400);
    QCOMPARE(de, QStringLiteral("pharmacie@exemple.fr"));
    QCOMPARE(a, QStringLiteral("commandes@fournisseur.test"));
    // One <tr> per sent line, each code in a cell after two spaces.
    QCOMPARE(corps.count(QStringLiteral("<tr>")), lignesEnvoyees.size());
    for (const QString &code : lignesEnvoyees)
        QVERIFY2(corps.contains(QStringLiteral("<td>  ") + code + QStringLiteral("</td>")), qPrintable(corps));
}

void TestCommandes::envoiAuServeur()
{
    // The test certificate lets the server offer STARTTLS, and the client is given that
    // certificate to accept it.
    CertificatEssai certificat;
    ServeurSmtp serveur(ServeurSmtp::Mode::StartTls, QStringLiteral("envoi@editeur.test"), QStringLiteral("s3cret"),
                        &certificat);
    Banc b;
    b.serveurs({{"hote", "127.0.0.1"}, {"utilisateur", "envoi@editeur.test"}, {"motdepasse", "s3cret"},
                {"certificats", certificat.certificat()}},
               QStringLiteral("commandes@fournisseur.test"));
    CoordonneesBdc c = CoordonneesBdc::Lit(b.dib);
    // The server listens on its own port, so the stored coordinates are rewritten to point at it.
    c.portSmtp = serveur.port();
    c.Ecrit(b.dib);
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    // The remark holds markup, quotes, an ampersand, and a CRLF followed by a Bcc line. It must
    // reach the HTML body escaped and never become a mail header.
    b.commandes.EcritEntete(no, 46101, QStringLiteral("Livrer <b>avant</b> 14h & \"sonner\"\r\nBcc: x@y.test"));
    b.quantites(no, {2, 0, 1, -1, 3});
    b.app.prompts.answers = {ui::Answer::Yes};
    b.app.horloge.set(46100.75);
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge), ResultatEnvoi::Envoyee);
    // The clock does not move during this real sending, so the stamp equals the time set just
    // before.
    QCOMPARE(b.dateEnvoi(no), 46100.75);

    const QList<QJsonObject> recus = serveur.messages();
    QCOMPARE(recus.size(), 1);
    const QJsonObject m = recus.first();
    QVERIFY(m.value("authenticated").toBool());
    QVERIFY(m.value("tls").toBool());
    QCOMPARE(m.value("from").toString(), QStringLiteral("pharmacie@exemple.fr"));
    QCOMPARE(m.value("to").toArray(), QJsonArray{QStringLiteral("commandes@fournisseur.test")});
    QCOMPARE(m.value("subject").toString(),
             QStringLiteral("Commande Pharmacie C-00457 - Pharmacie de l'Église Saint-Étienne-du-Mont & Fils"));
    QVERIFY(!m.value("headers").toArray().contains(QStringLiteral("Bcc")));
    const QString html = m.value("html").toString();
    // The date in the body is the one given to EcritEntete (46101), not the order's creation day.
    QVERIFY2(html.startsWith(QStringLiteral("<p>Commande N°%1<br>Code client : C-00457<br>Date : 20/03/2026<br>").arg(no)),
             qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral(
                 "Remarque : Livrer &lt;b&gt;avant&lt;/b&gt; 14h &amp; &quot;sonner&quot;\r\nBcc: x@y.test<br>")),
             qPrintable(html));
    QCOMPARE(html.count(QStringLiteral("<tr>")), 3);
    // A row holds the quantity, a dash, the code, a dash and the label, with the spacing shown;
    // the label keeps its guillemets and accents.
    QVERIFY2(html.contains(QStringLiteral("<tr><td>2 </td><td> -  </td><td>  ART-0001</td><td> -  </td><td>  "
                                         "Article n° 1 « spécial »</td></tr>")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<td>3 </td>")));
    QVERIFY(!html.contains(QStringLiteral("ART-0002")) && !html.contains(QStringLiteral("ART-0004")));
    // No attachments are sent with an order.
    QVERIFY(m.value("attachments").toArray().isEmpty());
}

void TestCommandes::envoiServeurArrete()
{
    Banc b;
    // The HTTP fixture is opened only to get a port and then stopped, so the SMTP connection to
    // that port is refused.
    fixtures::ServeurHttp arrete(b.app.dossier());
    const int port = arrete.port();
    arrete.arrete();
    b.serveurs({{"hote", "127.0.0.1"}, {"utilisateur", "envoi"}, {"motdepasse", "x"}}, QStringLiteral("c@f.test"));
    CoordonneesBdc c = CoordonneesBdc::Lit(b.dib);
    c.portSmtp = port;
    c.Ecrit(b.dib);
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    b.quantites(no, {3});
    b.app.prompts.answers = {ui::Answer::Yes};
    b.app.horloge.set(46100.75);
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge), ResultatEnvoi::Echec);
    // A failed sending leaves the order unstamped.
    QCOMPARE(b.dateEnvoi(no), 0.0);
    QCOMPARE(b.app.prompts.count("warning"), 1);
    // The message starts with the fixed failure text and goes on with the mailer's own error,
    // which names the failed connection.
    QVERIFY2(b.app.prompts.last().startsWith(QStringLiteral("La commande n'a pas pu être envoyée. Erreur L'envoi du courriel")),
             qPrintable(b.app.prompts.last()));
    QVERIFY2(b.app.prompts.last().contains(QStringLiteral("connexion au serveur impossible")),
             qPrintable(b.app.prompts.last()));
}

void TestCommandes::envoiNonConfigure()
{
    // No "serveurs.ini": told, not sent, not marked.
    Banc b;
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    b.quantites(no, {3});
    b.app.prompts.answers = {ui::Answer::Yes};
    b.app.horloge.set(46100.75);
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge), ResultatEnvoi::Echec);
    QCOMPARE(b.dateEnvoi(no), 0.0);
    QVERIFY2(b.app.prompts.last().contains(QStringLiteral("serveurs.ini")), qPrintable(b.app.prompts.last()));

    // The address of the supplier set, the mail server not.
    b.serveurs({}, QStringLiteral("c@f.test"));
    b.app.prompts.answers = {ui::Answer::Yes};
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge), ResultatEnvoi::Echec);
    // With the address set but no mail server, the message now names the missing server setting
    // rather than the file.
    QVERIFY2(b.app.prompts.last().contains(QStringLiteral("n'est pas configuré")), qPrintable(b.app.prompts.last()));
    QCOMPARE(b.dateEnvoi(no), 0.0);
}

void TestCommandes::renvoi()
{
    Banc b;
    b.serveurs({{"hote", "127.0.0.1"}}, QStringLiteral("c@f.test"));
    const qint64 no = b.commandes.Nouvelle(b.app.horloge.now());
    b.quantites(no, {3});
    int envois = 0;
    // A sender that counts its calls and always succeeds.
    auto envoi = [&](auto, auto, auto, auto, qint64) { ++envois; return QString(); };
    b.app.prompts.answers = {ui::Answer::Yes};
    b.commandes.Envoie(no, b.app.prompts, b.app.horloge, envoi);   // 19/03/2026 12:00
    // Two days later, so a new sending shows a new stamp.
    b.app.horloge.set(46102.5);

    // Again: "Non" to the question stops before anything.
    b.app.prompts.clear();
    // After clear, texts() holds only this attempt's questions.
    b.app.prompts.answers = {ui::Answer::No};
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge, envoi), ResultatEnvoi::Abandonnee);
    QCOMPARE(b.app.prompts.texts(),
             QStringList{QStringLiteral("Cette commande a déjà été envoyée. Voulez vous la renvoyer à nouveau ?")});
    QCOMPARE(envois, 1);
    // "Oui", then "Non" to the confirmation: nothing sent.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::No};
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge, envoi), ResultatEnvoi::Abandonnee);
    QCOMPARE(envois, 1);
    // Stopping at either question leaves the first sending's stamp, 46100.5.
    QCOMPARE(b.dateEnvoi(no), 46100.5);
    // "Oui" twice: sent again, at the new time.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge, envoi), ResultatEnvoi::Envoyee);
    QCOMPARE(envois, 2);
    QCOMPARE(b.dateEnvoi(no), 46102.5);
    // Sent again, the server refusing: the last sending's time stays.
    b.app.horloge.set(46103.5);
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    // The server's refusal text is shown after the fixed prefix, and the order keeps the stamp of
    // its last successful sending.
    QCOMPARE(b.commandes.Envoie(no, b.app.prompts, b.app.horloge,
                                [](auto, auto, auto, auto, qint64) { return QStringLiteral("550 refusé"); }),
             ResultatEnvoi::Echec);
    QCOMPARE(b.app.prompts.last(), QStringLiteral("La commande n'a pas pu être envoyée. Erreur 550 refusé"));
    QCOMPARE(b.dateEnvoi(no), 46102.5);
}

void TestCommandes::suppression()
{
    Banc b;
    const qint64 envoyee = b.commandes.Nouvelle(46100);
    const qint64 enCours = b.commandes.Nouvelle(46100);
    b.commandes.MarqueEnvoyee(envoyee, 46100.5);
    // A sent order cannot be deleted: Supprime throws and all six of its lines stay.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, b.commandes.Supprime(envoyee));
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_LIGNEBDC where NOBDC = ?"), {envoyee}).toInt(), 6);

    // A database that refuses the second delete keeps the order whole.
    b.dib.exec(QStringLiteral("create temp trigger refus before delete on T_COMMANDE begin "
                              "select raise(abort, 'refus'); end"));
    // The trigger aborts the order's delete. The lines still numbering 6 shows that the lines'
    // delete is undone along with it.
    QVERIFY_THROWS_EXCEPTION(std::exception, b.commandes.Supprime(enCours));
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_LIGNEBDC where NOBDC = ?"), {enCours}).toInt(), 6);
    b.dib.exec(QStringLiteral("drop trigger refus"));

    // With the trigger dropped, the same order is deleted with its lines.
    b.commandes.Supprime(enCours);
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_LIGNEBDC where NOBDC = ?"), {enCours}).toInt(), 0);
    // One order remains, the sent one.
    QCOMPARE(b.dib.scalar(QStringLiteral("select count(*) from T_COMMANDE")).toInt(), 1);
}

void TestCommandes::quantiteSaisie_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QVariant>("stocke");   // invalid: refused, the old value stays

    QTest::newRow("entier") << "12" << QVariant(12);
    QTest::newRow("zéro") << "0" << QVariant(0);
    QTest::newRow("vide") << "" << QVariant();
    // Spaces around the number are trimmed before it is read.
    QTest::newRow("blancs") << "  4 " << QVariant(4);
    // A negative number, a decimal comma or a word is refused with a warning, and the stored value
    // does not change.
    QTest::newRow("négatif") << "-1" << QVariant(QStringLiteral("refus"));
    QTest::newRow("fraction") << "1,5" << QVariant(QStringLiteral("refus"));
    QTest::newRow("texte") << "deux" << QVariant(QStringLiteral("refus"));
}

void TestCommandes::quantiteSaisie()
{
    QFETCH(QString, saisie);
    QFETCH(QVariant, stocke);
    Banc b(2);
    const qint64 no = b.commandes.Nouvelle(46100);
    // The first line starts at 7, so a refused input can be told from a cleared one.
    b.quantites(no, {7});
    ModeleLignesBdc m(b.commandes);
    m.charge(b.commandes.Lit(no).lignes);
    const bool refus = stocke.toString() == QLatin1String("refus");
    // Column 2 is the quantity; setData returns true only when the input is accepted and written
    // to the base.
    QCOMPARE(m.setData(m.index(0, 2), saisie), !refus);
    // scalar takes the first row in NOLIGNEBDC order, which is the line just edited.
    const QVariant lu = b.dib.scalar(QStringLiteral("select QTE from T_LIGNEBDC where NOBDC = ? order by NOLIGNEBDC"), {no});
    if (refus) {
        QCOMPARE(lu.toInt(), 7);
        QCOMPARE(b.app.prompts.count("warning"), 1);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("7"));
    } else {
        // An empty input stores NULL rather than 0.
        QCOMPARE(lu.isNull(), stocke.isNull());
        QCOMPARE(lu.toInt(), stocke.toInt());
    }
    // The code and label columns cannot be edited.
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
}

void TestCommandes::coordonnees_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("email");
    QTest::addColumn<qint64>("port");
    QTest::addColumn<QString>("refus");

    QTest::newRow("complètes") << "C1" << "a@b.fr" << qint64(465) << "";
    // Port 0 is accepted.
    QTest::newRow("port 0") << "C1" << "a@b.fr" << qint64(0) << "";
    // A code of a single space counts as missing, so the code is trimmed before the check.
    QTest::newRow("sans code") << " " << "a@b.fr" << qint64(587) << "Le code, nom et adresse Email sont requis";
    QTest::newRow("sans email") << "C1" << "" << qint64(587) << "Le code, nom et adresse Email sont requis";
    // 65536 is one past the top of the range.
    QTest::newRow("port trop grand") << "C1" << "a@b.fr" << qint64(65536)
                                     << "Le port d'envoi des emails doit être compris entre 0 et 65535";
}

void TestCommandes::coordonnees()
{
    QFETCH(QString, code);
    QFETCH(QString, email);
    QFETCH(qint64, port);
    QFETCH(QString, refus);
    Banc b;
    CoordonneesBdc c = CoordonneesBdc::Lit(b.dib);
    c.codeClient = code;
    c.emailClient = email;
    c.portSmtp = port;
    // Refus returns the message for the first rule broken, and an empty string when the
    // coordinates are valid.
    QCOMPARE(c.Refus(), refus);
    if (refus.isEmpty()) {
        c.Ecrit(b.dib);
        QCOMPARE(CoordonneesBdc::Lit(b.dib).portSmtp, port);
    } else {
        // Ecrit throws on invalid coordinates and leaves the stored ones as they were.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.Ecrit(b.dib));
        QCOMPARE(CoordonneesBdc::Lit(b.dib).codeClient, QStringLiteral("C-00457"));
    }
}

void TestCommandes::piecesJointes_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QStringList>("chemins");
    // GetAttachments splits on ';' and drops empty parts, so a trailing or doubled separator adds
    // no path; spaces and accents inside a path are kept.
    QTest::newRow("vide") << "" << QStringList();
    QTest::newRow("un sans ;") << "/a/b.pdf" << QStringList{"/a/b.pdf"};
    QTest::newRow("un avec ;") << "/a/b.pdf;" << QStringList{"/a/b.pdf"};
    QTest::newRow("deux, un vide entre") << "/a/b.pdf;;/c d/é.txt" << QStringList{"/a/b.pdf", "/c d/é.txt"};
}

void TestCommandes::piecesJointes()
{
    QFETCH(QString, liste);
    QFETCH(QStringList, chemins);
    QCOMPARE(GetAttachments(liste), chemins);
}

void TestCommandes::envoyerEmailAvecPieces()
{
    fixtures::Application app;
    ServeurSmtp serveur(ServeurSmtp::Mode::Clair);
    // This temporary KeyStore writes only the host, so the clear-text server is used without
    // login.
    settings::KeyStore(app.fichier(QStringLiteral("serveurs.ini")), QStringLiteral("Smtp"))
        .write(QStringLiteral("hote"), QStringLiteral("127.0.0.1"));
    QFile a(app.fichier(QStringLiteral("bon.pdf"))), e(app.fichier(QStringLiteral("état é.txt")));
    QVERIFY(a.open(QIODevice::WriteOnly) && a.write("%PDF-1.4 ...") > 0);
    QVERIFY(e.open(QIODevice::WriteOnly) && e.write("x") > 0);
    a.close();
    e.close();
    // The empty part between ";;" is dropped as in piecesJointes, leaving two attachments.
    const QString erreur = EnvoyerEmail(QStringLiteral("<p>é</p>"), QStringLiteral("p@exemple.fr"),
                                        QStringLiteral("d@exemple.fr"), QStringLiteral("Objet é"), true,
                                        a.fileName() + QStringLiteral(";;") + e.fileName(), serveur.port());
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    // value(0) on an empty list gives an empty object, so a missing message fails on the size
    // check rather than crashing.
    const QJsonArray pieces = serveur.messages().value(0).value("attachments").toArray();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces.at(1).toObject().value("filename").toString(), QStringLiteral("état é.txt"));

    // A port outside 0 to 65535 is told, nothing is tried.
    QVERIFY(EnvoyerEmail(QStringLiteral("x"), QStringLiteral("p@exemple.fr"), QStringLiteral("d@exemple.fr"),
                         QStringLiteral("o"), false, QString(), 70000)
                .contains(QStringLiteral("70000")));
    QCOMPARE(serveur.messages().size(), 1);
}

void TestCommandes::bonImprime()
{
    Banc b(40);
    const qint64 no = b.commandes.Nouvelle(46100);
    b.commandes.EcritEntete(no, 46100, QStringLiteral("Livraison le matin uniquement, entre 8h et 10h, par l'entrée "
                                                      "de service de la rue de Rivoli – merci de sonner deux fois"));
    QList<int> q;
    // i % 5 == 1 gives 0 and i % 5 == 2 leaves the line empty, while the others get i + 1. That
    // drops 8 + 8 of the 40 lines and leaves 24 to print.
    for (int i = 0; i < 40; ++i)
        q << (i % 5 == 1 ? 0 : i % 5 == 2 ? -1 : i + 1);
    b.quantites(no, q);
    TQRbdc etat(b.commandes.Lit(no), CoordonneesBdc::Lit(b.dib));
    const report::Document doc = etat.run();
    // Forty lines and a long remark need at least two pages.
    QVERIFY(doc.pageCount() >= 2);
    const QStringList debordements = fixtures::Debordements(doc);
    QVERIFY2(debordements.isEmpty(), qPrintable(debordements.join(QLatin1Char('\n'))));
    // Each page is saved as a PNG in the temporary folder so the layout can be looked at.
    for (int p = 0; p < doc.pageCount(); ++p)
        report::renderPage(doc.pages[size_t(p)], 90).save(QDir::temp().filePath(QStringLiteral("velma-bdc-%1.png").arg(p + 1)));

    const QString pdf = b.app.fichier(QStringLiteral("bdc.pdf"));
    QVERIFY(report::writePdf(doc, pdf));
    // The text is taken from the written PDF, so the checks see what a reader of the file sees.
    const QString texte = fixtures::TextePdf(pdf);
    QVERIFY(texte.contains(QStringLiteral("Commande")));
    QVERIFY(texte.contains(QStringLiteral("Code client : C-00457")));
    QVERIFY(texte.contains(QStringLiteral("19/03/2026")));
    QVERIFY(texte.contains(QStringLiteral("75008 Paris")));
    QVERIFY(texte.contains(QStringLiteral("Quantité")));
    QVERIFY(texte.contains(QStringLiteral("Page 2")));
    // Lines 2 and 3 of every five carry 0 or nothing: absent.
    for (int i = 0; i < 40; ++i) {
        const QString code = QStringLiteral("ART-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        QCOMPARE(texte.contains(code), i % 5 != 1 && i % 5 != 2);
    }
    QCOMPARE(TQRbdc::LignesImprimees(b.commandes.Lit(no)).size(), size_t(24));
}

void TestCommandes::fenetres()
{
    Banc b(14);
    b.serveurs({{"hote", "127.0.0.1"}}, QStringLiteral("c@f.test"));
    const qint64 ancienne = b.commandes.Nouvelle(46090);
    b.commandes.EcritEntete(ancienne, 46090, QStringLiteral("Commande urgente pour la résidence Les Glycines"));
    // The older order is stamped as sent, so the list below cannot delete it.
    b.commandes.MarqueEnvoyee(ancienne, 46090.6345);

    // "Nouvelle commande" opens the new order at once; the pharmacist types quantities and closes.
    TFcommandes liste(*b.dm);
    QVERIFY(liste.isEnabled());
    int lignesVues = 0;
    QString envoi;
    // The script runs when a TFdetBdc opens, and its return value is taken as the dialog's result.
    b.app.fenetres.script(QStringLiteral("TFdetBdc"), [&](QDialog &d) {
        auto &f = static_cast<TFdetBdc &>(d);
        f.show();
        lignesVues = f.Lignes->rowCount();
        // Writing through the model, as the grid's editor would, stores the quantity at once.
        f.Lignes->setData(f.Lignes->index(0, 2), QStringLiteral("2"));
        f.Lignes->setData(f.Lignes->index(2, 2), QStringLiteral("12"));
        f.EditRemarque->setText(QStringLiteral("Livrer à l'accueil"));
        envoi = f.LabelDateEnvoi->text();
        f.grab().save(QDir::temp().filePath(QStringLiteral("velma-tfdetbdc.png")));
        f.BtnFermer->click();
        return f.result();
    });
    // The new order is created and its window opened in one step.
    liste.BtnNouvelleClick();
    QCOMPARE(b.app.fenetres.ouvertes, QStringList{QStringLiteral("TFdetBdc")});
    QCOMPARE(lignesVues, 14);
    QCOMPARE(envoi, QStringLiteral("Non envoyée"));
    // The list's current order is the one just created.
    const qint64 nouvelle = liste.CommandeCourante();
    QVERIFY(nouvelle != ancienne);
    const CommandeBdc c = b.commandes.Lit(nouvelle);
    QCOMPARE(c.remarque, QStringLiteral("Livrer à l'accueil"));
    QCOMPARE(c.lignes[2].qte.value_or(-1), 12);
    liste.show();
    liste.grab().save(QDir::temp().filePath(QStringLiteral("velma-tfcommandes.png")));
    // Two rows: the older sent order and the new one.
    QCOMPARE(liste.Modele->rowCount(), 2);

    // The sent order cannot be deleted; the new one can, after "Oui".
    liste.Grille->selectRow(1);
    // The older order is in row 1, so the list puts the newest first.
    liste.Grille->setCurrentIndex(liste.Modele->index(1, 0));
    QCOMPARE(liste.CommandeCourante(), ancienne);
    liste.BtnSupprimerClick();
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Cette commande a été envoyée. Impossible de la supprimer"));
    liste.Grille->setCurrentIndex(liste.Modele->index(0, 0));
    b.app.prompts.answers = {ui::Answer::Yes};
    liste.BtnSupprimerClick();
    // After the Yes, the new order is gone from the list.
    QCOMPARE(liste.Modele->rowCount(), 1);

    // Coordinates without the e-mail: refused, the window stays.
    TFcoordBdc coord(b.commandes, b.dib);
    // The window is shown filled from the stored coordinates, then the e-mail is cleared.
    coord.show();
    coord.grab().save(QDir::temp().filePath(QStringLiteral("velma-tfcoordbdc.png")));
    coord.EditEmail->clear();
    coord.BtnOkClick();
    QCOMPARE(b.app.prompts.last(), QStringLiteral("Le code, nom et adresse Email sont requis"));
    // A refused OK neither accepts the dialog nor writes to the base: the stored e-mail is
    // unchanged.
    QVERIFY(coord.result() != QDialog::Accepted);
    QCOMPARE(CoordonneesBdc::Lit(b.dib).emailClient, QStringLiteral("pharmacie@exemple.fr"));

    // Closing the list leaves the drug base open for the other windows.
    liste.close();
    QVERIFY(b.dm->Ouverte());
}

// A pharmacist's walk through the orders, with the keyboard: a new order,
// quantities and a remark typed, the order previewed, then sent to the
// supplier through a mail server on 127.0.0.1. Each step is grabbed
// ("velma-parcours-*.png" in the temporary folder).
void TestCommandes::parcours()
{
    ServeurSmtp serveur(ServeurSmtp::Mode::Clair);
    Banc b(8);
    b.serveurs({{"hote", "127.0.0.1"}}, QStringLiteral("commandes@fournisseur.test"));
    CoordonneesBdc c = CoordonneesBdc::Lit(b.dib);
    c.portSmtp = serveur.port();
    c.Ecrit(b.dib);
    // The evening's clock: 23:51:55 when "Envoyer" is clicked, 23:52:03 once
    // the supplier's server holds the order.
    HorlogeServeur horloge(serveur, 46100 + rtl::encodeTime(23, 51, 55), 46100 + rtl::encodeTime(23, 52, 3));
    // As the program has them: the drug base's module and the print dialog.
    DataModuleDib = b.dm.get();
    // The print dialog fixture stays in place for the whole walk.
    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(b.app.fenetres, true);
    auto image = [](QWidget &w, const QString &nom) {
        QVERIFY(w.grab().save(QDir::temp().filePath(QStringLiteral("velma-parcours-%1.png").arg(nom))));
    };
    QStringList apercu;
    // The preview is photographed, its title kept, and then rejected so the walk goes on.
    b.app.fenetres.script(QStringLiteral("Apercu"), [&](QDialog &d) {
        auto &w = static_cast<report::PreviewWindow &>(d);
        w.resize(900, 1000);
        w.show();
        image(w, QStringLiteral("3-apercu"));
        apercu << w.windowTitle();
        return int(QDialog::Rejected);
    });

    TFcommandes liste(*b.dm);
    liste.show();
    QVERIFY(QTest::qWaitForWindowExposed(&liste));
    image(liste, QStringLiteral("0-liste"));

    QString envoi;
    b.app.fenetres.script(QStringLiteral("TFdetBdc"), [&](QDialog &d) {
        auto &f = static_cast<TFdetBdc &>(d);
        f.show();
        if (!QTest::qWaitForWindowExposed(&f))
            return int(QDialog::Rejected);
        image(f, QStringLiteral("1-nouvelle"));
        // Quantities typed in the grid: 3 on the first line, 12 on the third.
        // Reaching a quantity cell opens its editor, which takes the keys;
        // Enter puts the number in the order.
        f.Grille->setFocus();
        // Rows 0 and 2 of the quantity column, as in the grid.
        for (const auto &[rang, qte] : {std::pair{0, QStringLiteral("3")}, std::pair{2, QStringLiteral("12")}}) {
            const QModelIndex cellule = f.Lignes->index(rang, 2);
            f.Grille->setCurrentIndex(cellule);
            // Making the cell current opens its editor, which takes focus. If the focus is
            // anywhere but a QLineEdit, the dialog is rejected, and the checks after the walk
            // fail.
            QWidget *editeur = QApplication::focusWidget();
            if (!qobject_cast<QLineEdit *>(editeur))
                return int(QDialog::Rejected);
            QTest::keyClicks(editeur, qte);
            QTest::keyClick(editeur, Qt::Key_Return);
            const QString attendue = qte;
            // Waits up to 2000 ms for Enter to reach the model.
            QTest::qWaitFor([&] { return cellule.data().toString() == attendue; }, 2000);
        }
        if (f.Lignes->index(0, 2).data().toString() != QStringLiteral("3")
            || f.Lignes->index(2, 2).data().toString() != QStringLiteral("12"))
            return int(QDialog::Rejected);
        f.EditRemarque->setFocus();
        QTest::keyClicks(f.EditRemarque, QStringLiteral("Livrer a l'accueil, sonner deux fois"));
        image(f, QStringLiteral("2-lignes"));
        // Opens the preview handled by the "Apercu" script above.
        f.BtnImprimer->click();
        // Sent after its question.
        b.app.prompts.answers = {ui::Answer::Yes};
        // Envoie runs under HorlogeServeur. The label reads the time once the server holds the
        // message, which is eight seconds after the click.
        f.BtnEnvoyer->click();
        envoi = f.LabelDateEnvoi->text() + QLatin1Char(' ') + f.LabelHeureEnvoi->text();
        // The labels laid out again with their new texts before the picture.
        QCoreApplication::processEvents();
        // The labels are laid out again with their new texts before the picture is taken.
        image(f, QStringLiteral("4-envoyee"));
        f.BtnFermer->click();
        return f.result();
    });
    liste.BtnNouvelle->click();
    // Cleared once the windows are done, because b.dm is destroyed with the bench.
    DataModuleDib = nullptr;
    image(liste, QStringLiteral("5-liste"));

    QCOMPARE(apercu.size(), 1);
    QCOMPARE(envoi, QStringLiteral("19/03/2026 23:52:03"));   // when the mail left, not the click
    const qint64 no = liste.CommandeCourante();
    const CommandeBdc commande = b.commandes.Lit(no);
    QCOMPARE(commande.remarque, QStringLiteral("Livrer a l'accueil, sonner deux fois"));
    QCOMPARE(commande.lignes[0].qte.value_or(-1), 3);
    QCOMPARE(commande.lignes[2].qte.value_or(-1), 12);
    QVERIFY(commande.Envoyee());
    const QList<QJsonObject> recus = serveur.messages();
    QCOMPARE(recus.size(), 1);
    QCOMPARE(recus.first().value("to").toArray(), QJsonArray{QStringLiteral("commandes@fournisseur.test")});
    const QString html = recus.first().value("html").toString();
    QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
    QVERIFY2(html.contains(QStringLiteral("<td>12 </td>")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("Livrer a l'accueil, sonner deux fois")), qPrintable(html));
    // What the pharmacist was told: the question and the outcome, nothing else.
    QVERIFY2(!b.app.prompts.texts().isEmpty(), qPrintable(b.app.prompts.texts().join('|')));
    // A successful walk shows the pharmacist no warning and no error.
    QCOMPARE(b.app.prompts.count("warning") + b.app.prompts.count("error"), 0);
}

QTEST_MAIN(TestCommandes)
#include "test_commandes.moc"
