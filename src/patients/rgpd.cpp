/*
 * Carries out a patient's right to be forgotten and right to portability. Efface reads the name
 * and asks twice. EffaceSansQuestion then, in one transaction, deletes the patient's rows table by
 * table, writes the audit line, empties the work tables and renames his PDF copies aside. If
 * anything fails, the copies are renamed back; after the commit, the set-aside files are removed.
 * TQRdroitaloubli lays out the certificate, and ProposeAttestation prints it. LitFichePortabilite
 * reads the patient as texts, FichierPortabilite turns them into ISO-8859-1 XML bytes through
 * Valeur, and EcritFichierPortabilite writes them.
 */
#include "patients/rgpd.h"

#include "data/datamodule1.h"
#include "data/routines.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>
#include <utility>
#include <vector>

// The order is used as it stands by EffaceSansQuestion: T_PATIENT comes last, so the audit line is
// written only after every other table of the patient has been emptied. The list is built once, on
// the first call.
const QStringList &TablesDuPatient()
{
    static const QStringList tables{
        QStringLiteral("T_PRESCRIPTION"), QStringLiteral("T_ORDONNANCE"), QStringLiteral("T_HISTOIMPRESSION"),
        QStringLiteral("T_ETUDEPATIENT"), QStringLiteral("T_SUIVI"),      QStringLiteral("T_EVENEMENT"),
        QStringLiteral("T_PATIENT"),
    };
    return tables;
}

const QStringList &TablesDeTravail()
{
    static const QStringList tables{QStringLiteral("T_PRINT"), QStringLiteral("T_DETAILPRINT"),
                                    QStringLiteral("T_LISTEMEDOC")};
    return tables;
}

// Example: "m00000000000000-00042-2.PDF" matches, since the pattern ignores case. It captures
// "00042", which reads as 42 and so equals a noPatient of 42. A capture too long for qint64 fails
// toLongLong, leaves ok false and gives false.
bool EstCopiePdfDuPatient(const QString &nomFichier, qint64 noPatient)
{
    static const QRegularExpression modele(QStringLiteral("^[SMC][0-9]{14}-([0-9]+)(-[0-9]+)?\\.pdf$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = modele.match(nomFichier);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const qint64 numero = m.captured(1).toLongLong(&ok);
    return ok && numero == noPatient;
}

QDir DossierCopiesPdf()
{
    // The folder the plan copies are named into.
    return QFileInfo(CheminArchivePdf(QStringLiteral("S"), 0)).dir();
}

// Gives an empty list when the folder does not exist. Hidden and system files are listed too, so
// such a copy is still found; the paths come sorted by name.
QStringList CopiesPdfDuPatient(qint64 noPatient)
{
    QStringList copies;
    const QDir dossier = DossierCopiesPdf();
    if (!dossier.exists())
        return copies;
    for (const QFileInfo &f : dossier.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (EstCopiePdfDuPatient(f.fileName(), noPatient))
            copies << f.absoluteFilePath();
    return copies;
}

// Only the first letter survives: a name beginning with "B" gives "... Nom : BXXXXXXX", and an
// empty name gives "... Nom : XXXXXXX".
QString TraceOubli(const QString &nom)
{
    return QStringLiteral("Suppression patient pour RGPD - Nom : ") + nom.left(1) + QStringLiteral("XXXXXXX");
}

// Returns nothing before any question is asked when no T_PATIENT row has this number.
std::optional<QString> DroitOubli::Efface(qint64 noPatient)
{
    db::Connection &c = m_dm.ADOConnection1;
    QSqlQuery q = c.run(db::parseSql(QStringLiteral("select NOM, PRENOM from T_PATIENT where NOPATIENT = :no")),
                        {noPatient});
    if (!q.next())
        return std::nullopt;
    const QString nom = q.value(0).toString();
    const QString prenom = q.value(1).toString();
    // Releases the read query before the prompts and the deleting transaction run on the same
    // connection.
    q.finish();

    ui::Prompts &p = ui::prompts();
    if (!p.yesNo(QStringLiteral("Conformément à la loi, vous pouvez supprimer de cette base de données Velmaquorin, "
                                "toutes les données concernant ")
                 + nom + QLatin1Char(' ') + prenom + QStringLiteral("\rConfirmez vous  ? ")))
        return std::nullopt;
    if (!p.yesNo(QStringLiteral("Attention, dernier avertissement avant suppression. Vous pourrez imprimer "
                                "l'attestation, juste après.\rConfirmez vous  ? ")))
        return std::nullopt;
    // An exception from the erasure leaves Efface as it is, so the caller gets no name and offers
    // no certificate.
    EffaceSansQuestion(noPatient, nom);
    return prenom + QLatin1Char(' ') + nom;
}

void DroitOubli::EffaceSansQuestion(qint64 noPatient, const QString &nom)
{
    db::Connection &c = m_dm.ADOConnection1;
    // The PDF copies are first set aside under another name, so that a
    // failure can give them back; they are removed once the rows are gone.
    std::vector<std::pair<QString, QString>> misDeCote;   // copy, name set aside
    // Puts each set-aside file back under its original name; the result of each rename is not
    // checked.
    auto rends = [&] {
        for (const auto &[copie, aside] : misDeCote)
            QFile::rename(aside, copie);
    };
    {
        // The inner block ends the transaction's scope before the set-aside files are deleted, so
        // no file is removed until commit has returned.
        db::Transaction t(c);
        try {
            for (const QString &table : TablesDuPatient()) {
                if (table == QStringLiteral("T_PATIENT"))
                    m_dm.AjoutTrace(TraceOubli(nom));
                c.exec(QStringLiteral("delete from ") + db::quoteName(table) + QStringLiteral(" where NOPATIENT = ?"),
                       {noPatient});
            }
            // Refilled by each print or list: they may carry his name.
            for (const QString &table : TablesDeTravail())
                c.exec(QStringLiteral("delete from ") + db::quoteName(table));
            // The copies are found after the row deletes and renamed to "<copy>.oubli". A leftover
            // file with that name is removed first, because QFile::rename fails when the target
            // already exists.
            for (const QString &copie : CopiesPdfDuPatient(noPatient)) {
                const QString aside = copie + QStringLiteral(".oubli");
                QFile::remove(aside);
                // A copy that cannot be moved aside aborts everything. The throw skips commit, and
                // the catch gives back the copies already moved.
                if (!QFile::rename(copie, aside))
                    throw std::runtime_error(
                        QStringLiteral("La copie PDF « %1 » ne peut pas être supprimée : le patient n'a pas été "
                                       "supprimé.")
                            .arg(QDir::toNativeSeparators(copie))
                            .toStdString());
                // A pair is recorded only after its rename succeeded, so rends never moves a file
                // that was not set aside.
                misDeCote.emplace_back(copie, aside);
            }
            // Commit sits inside the try, so a failing commit also gives the PDF copies back.
            t.commit();
        } catch (...) {
            rends();
            throw;
        }
    }
    // Once the rows are committed, a set-aside file that cannot be removed no longer aborts
    // anything. It is only listed in a warning, one path per CR-separated line.
    QStringList restees;
    for (const auto &[copie, aside] : misDeCote)
        if (!QFile::remove(aside))
            restees << QDir::toNativeSeparators(aside);
    if (!restees.isEmpty())
        ui::prompts().warning(QStringLiteral("Le patient a été supprimé, mais ces copies PDF n'ont pas pu être "
                                             "effacées ; supprimez-les vous-même :\r")
                              + restees.join(QLatin1Char('\r')));
}

// ---------------------------------------------------------------- attestation

TQRdroitaloubli::TQRdroitaloubli(db::Connection &dossier) : m_dossier(dossier)
{
    title = QStringLiteral("Attestation de droit à l'oubli");
    page.units = report::Units::Pixels;
    page.leftMm = page.rightMm = 20;
    page.topMm = page.bottomMm = 20;
    // m_etab is cleared before the read, so a dossier without a T_MISC row prints an empty header
    // rather than the values of an earlier print.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::DroitOubli);
        m_etab = {};
        QSqlQuery q = m_dossier.run(db::parseSql(QStringLiteral("select RESNOM, RESADRESSE, RESFINESS from T_MISC")),
                                    {});
        if (q.next())
            m_etab = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    };

    report::Band &b = detail();
    // The printable width in report units: page width less both margins, in millimetres, divided
    // by the millimetres per unit.
    const double largeur = (page.widthMm() - page.leftMm - page.rightMm) / page.unitMm();
    b.height = 900;
    // Builds a full-width label at the given vertical offset, aligned to the top, word-wrapped,
    // with minSizePt 8.
    auto texte = [&](const QString &nom, double haut, double hauteur, const QString &t, const report::FontSpec &f,
                     Qt::Alignment a = Qt::AlignLeft) -> report::Label & {
        auto &l = formulaire::boite(b, nom, 0, haut, largeur, hauteur, t, f);
        l.alignment = a | Qt::AlignTop;
        l.wordWrap = true;
        l.minSizePt = 8;
        return l;
    };
    // The three header labels are filled at print time from m_etab, which onStart has just read.
    texte(QStringLiteral("QRResNom"), 0, 28, {}, formulaire::police(14, true)).onPrint =
        [this](QString &s) { s = m_etab.nom; };
    texte(QStringLiteral("QRResAdresse"), 30, 80, {}, formulaire::police(11)).onPrint =
        [this](QString &s) { s = m_etab.adresse; };
    texte(QStringLiteral("QRResFiness"), 112, 22, {}, formulaire::police(11)).onPrint =
        [this](QString &s) { s = m_etab.finess; };
    texte(QStringLiteral("QRTitre"), 220, 36, QStringLiteral("ATTESTATION DE DROIT A L'OUBLI"),
          formulaire::police(18, true), Qt::AlignHCenter);
    texte(QStringLiteral("QRTexte1"), 310, 90,
          QStringLiteral("Suite à votre demande de droit à l'oubli et conformément à l'article 17 du Règlement Général "
                         "de Protection des Données (RGPD), nous attestons par la présente que toutes les données "
                         "relatives à :"),
          formulaire::police(12));
    // NomResident is read when the band prints, so it must be set before printing, as
    // ProposeAttestation does.
    texte(QStringLiteral("QRNomResident"), 410, 60, {}, formulaire::police(16, true), Qt::AlignHCenter).onPrint =
        [this](QString &s) { s = NomResident; };
    texte(QStringLiteral("QRTexte2"), 480, 30, QStringLiteral("ont été supprimées du logiciel \"Velmaquorin\""),
          formulaire::police(12));
    texte(QStringLiteral("QRTexte3"), 560, 50,
          QStringLiteral("Cette attestation est délivrée à la demande de l'intéressé pour servir et valoir ce que de "
                         "droit."),
          formulaire::police(12));
    texte(QStringLiteral("QRTexte4"), 620, 30, QStringLiteral("Aucun duplicata de cette attestation ne pourra plus être "
                                                              "délivrée."),
          formulaire::police(12));
    // The signature block takes the right half of the band: it starts at half the width and is
    // half the width wide.
    auto &direction = formulaire::boite(b, QStringLiteral("QRDirection"), largeur / 2, 720, largeur / 2, 24,
                                        QStringLiteral("La direction"), formulaire::police(12, true));
    direction.alignment = Qt::AlignLeft | Qt::AlignTop;
    auto &date = formulaire::boite(b, QStringLiteral("QRDate"), largeur / 2, 750, largeur / 2, 24, QString(),
                                   formulaire::police(12));
    date.alignment = Qt::AlignLeft | Qt::AlignTop;
    // Shows the day the certificate is printed, taken from rtl::Date() at print time.
    date.onPrint = [](QString &s) {
        s = QStringLiteral("le ") + rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), rtl::Date());
    };
}

// On No, nothing is built or printed. The report reads T_MISC through the connection passed here.
void ProposeAttestation(db::Connection &dossier, const QString &nomResident, QWidget *parent)
{
    if (!ui::prompts().yesNo(QStringLiteral("Et voila le patient a été oublié\rToutes ses informations ont été "
                                            "supprimées définitivement\rVoulez vous imprimer une attestation ? \r"
                                            "(Sachant que vous ne pourrez plus la demander ultérieurement)")))
        return;
    TQRdroitaloubli etat(dossier);
    etat.NomResident = nomResident;
    OptionsImpression o;
    o.parent = parent;
    ImprimeEtat(etat, o);
}

// ---------------------------------------------------------------- portability

namespace {

QString TexteDate(const QVariant &v)
{
    const double jours = v.toDouble();
    // A null value or a day count of 0 both give an empty text; any other value is formatted as a
    // date.
    return v.isNull() || jours == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), jours);
}

// A value as the file holds it: ISO-8859-1, the markup characters as
// entities, any other character as its number; line breaks CR LF. Control
// characters, which XML cannot carry, are left out.
QByteArray Valeur(const QString &texte)
{
    // CR LF and a lone CR both become LF first, and LF is later written as CR LF. So "a\r\nb" and
    // "a\rb" both give "a\r\nb", never "\r\r\n".
    QString t = texte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    out.reserve(t.size());
    // toUcs4 yields whole code points, so a character outside the BMP, such as U+1F600, becomes
    // one "&#128512;".
    for (const char32_t cp : t.toUcs4()) {
        switch (cp) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'\n': out += "\r\n"; continue;
        case U'\t': out += '\t'; continue;
        default: break;
        }
        // Dropped: control characters other than tab and LF (CR is already converted), U+FFFE,
        // U+FFFF and unpaired surrogates.
        if (cp < 0x20 || cp == 0xFFFE || cp == 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            continue;
        // Code points below 0x100 are one ISO-8859-1 byte: "é" (U+00E9) is byte 0xE9, while "€"
        // (U+20AC) becomes "&#8364;".
        if (cp < 0x100)
            out += char(uchar(cp));
        else
            out += "&#" + QByteArray::number(quint32(cp)) + ';';
    }
    return out;
}

} // namespace

std::optional<FichePortabilite> LitFichePortabilite(db::Connection &dossier, qint64 noPatient)
{
    static const QString sql = QStringLiteral(
        "select NOM, PRENOM, JEUNEFILLE, SEXE, DATENAISSANCE, NOSECU, NUMEROCHAMBRE, SERVICE, DATEENTREE, DATESORTIE,\n"
        " MEDECIN, ALLERGIES, COMMENTAIRES, COMMENTAIRECOURT from T_PATIENT where NOPATIENT = :no");
    QSqlQuery q = dossier.run(db::parseSql(sql), {noPatient});
    // When no row comes back, the query is passed with its SQL to checkRead before nothing is
    // returned.
    if (!q.next()) {
        dossier.checkRead(q, sql);
        return std::nullopt;
    }
    auto s = [&](int i) { return q.value(i).toString(); };
    // The initializer follows the select list column by column; columns 4, 8 and 9 are the dates,
    // turned to text by TexteDate.
    return FichePortabilite{s(0), s(1), s(2), s(3), TexteDate(q.value(4)), s(5), s(6), s(7),
                            TexteDate(q.value(8)), TexteDate(q.value(9)), s(10), s(11), s(12), s(13)};
}

QByteArray FichierPortabilite(const FichePortabilite &f)
{
    // The patient inside one root element, so that the file is XML that any
    // reader takes.
    QByteArray x;
    // Every line, the last one included, ends with CR LF. Element names are plain ASCII and are
    // not escaped; only the values go through Valeur.
    auto ligne = [&x](const QByteArray &l) { x += l + "\r\n"; };
    auto element = [&](const char *nom, const QString &v) {
        ligne(QByteArray("<") + nom + '>' + Valeur(v) + "</" + nom + '>');
    };
    ligne("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    ligne("<Portabilite>");
    ligne("<Logiciel>Velmaquorin</Logiciel>");
    ligne("<Patient>");
    element("Nom", f.nom);
    element("Prenom", f.prenom);
    element("Jeunefille", f.jeuneFille);
    element("Sexe", f.sexe);
    element("Datenaissance", f.dateNaissance);
    element("Nosecu", f.noSecu);
    element("Chambre", f.chambre);
    element("Service", f.service);
    element("Dateentree", f.dateEntree);
    element("Datesortie", f.dateSortie);
    element("Medecin", f.medecin);
    element("Allergies", f.allergies);
    element("Commentaires", f.commentaires);
    element("Commentaires2", f.commentaireCourt);
    ligne("</Patient>");
    ligne("</Portabilite>");
    return x;
}

QString NomFichierPortabilite(const QString &nom)
{
    // Only "/", "\" and ":" are taken out; for example "A/B:C" gives "ABC", and any other
    // character is kept.
    QString n = nom;
    n.remove(QLatin1Char('/'));
    n.remove(QLatin1Char('\\'));
    n.remove(QLatin1Char(':'));
    return n;
}

void EcritFichierPortabilite(const QString &chemin, const QByteArray &octets)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier file untouched. Comparing the written count with the size also catches a
    // short write.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2")
                                     .arg(QDir::toNativeSeparators(chemin), f.errorString())
                                     .toStdString());
}
