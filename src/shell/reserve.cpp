/*
 * Gives the support staff a window of repair and migration tools on two bases, the dossier and the
 * drug base, behind a prompt that checks the modify right and an access code. OutilsReserves holds
 * the tools and keeps references to both bases. It opens the drug base only when a tool first
 * needs it. Each tool that changes rows first reads what it needs, then writes inside one
 * db::Transaction, and reports each row it walks through the optional progression callback.
 * TFreserve owns one OutilsReserves. Each of its buttons wraps a tool in Outil or ui::execute,
 * which reports errors and shows "Terminé" when the tool succeeds.
 */
#include "shell/reserve.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// The message shown after a tool has run, by Outil and by the dossier SQL button.
const QString kTermine = QStringLiteral("Terminé");

// The statements of a text, as SQLite reads them: comments and blanks
// between and after them do not count. A text SQLite cannot read is kept
// whole, for the run itself to tell why.
QStringList Instructions(sqlite3 *h, const QString &texte)
{
    // utf8 must outlive the loop, because debut and reste point into its bytes. Cutting at the
    // byte offsets SQLite returns never splits a multibyte character, since SQLite ends statements
    // on ASCII characters.
    const QByteArray utf8 = texte.toUtf8();
    const char *debut = utf8.constData();
    const char *fin = debut + utf8.size();
    QStringList out;
    while (debut < fin) {
        sqlite3_stmt *st = nullptr;
        const char *reste = nullptr;
        // sqlite3_prepare_v2 compiles only the first statement and sets reste just past it. For a
        // stretch of only comments or blanks it returns SQLITE_OK with st null, so that piece is
        // skipped. Example: "select 1; -- fin" gives "select 1;" and then a comment piece with no
        // statement, so the list holds one entry.
        const int rc = sqlite3_prepare_v2(h, debut, int(fin - debut), &st, &reste);
        // reste must move past debut, or the loop could never advance.
        const bool lue = rc == SQLITE_OK && reste && reste > debut;
        if (st && lue)
            out << QString::fromUtf8(debut, int(reste - debut));
        // sqlite3_finalize on a null statement does nothing, so this needs no guard.
        sqlite3_finalize(st);
        // On an error, the rest of the text from debut is added as one piece. ExecuteSql then
        // either refuses it as several statements or runs it, and the database layer reports why
        // SQLite refused it.
        if (!lue) {
            out << QString::fromUtf8(debut, int(fin - debut));
            break;
        }
        debut = reste;
    }
    return out;
}

} // namespace

// Only the day of the month counts, so the same code comes back every month. Example: on the 5th,
// 5 × 23 + 91 = 206.
QString CodeDuJour(const QDate &jour)
{
    // 114 on the 1st, 804 on the 31st: always three digits, never the fixed code.
    return QString::number(jour.day() * 23 + 91);
}

// The code of the day must match exactly: " 206" with a leading blank is refused on the 5th.
// CodeReserveFixe is accepted anywhere in the typed text.
bool AccesReserveAccorde(const QString &tape, const QDate &jour)
{
    return tape == CodeDuJour(jour) || tape.contains(CodeReserveFixe);
}

bool DemandeAccesReserve()
{
    // The modify right is checked before anything is asked, so without it no input box appears.
    if (!DroitModification) {
        ui::prompts().beep();
        return false;
    }
    // An empty optional means the box was cancelled.
    const std::optional<QString> tape = ui::prompts().inputBox(QStringLiteral("Mot de passe"), QStringLiteral("Tapez :"));
    if (!tape)
        return false;
    // Today's date from rtl::Date, converted to a QDate, picks the code of the day.
    return AccesReserveAccorde(*tape, rtl::toDate(rtl::Date()));
}

// ---------------------------------------------------------------- the tools

OutilsReserves::OutilsReserves(db::Connection &dossier, TDataModuleDib *dib) : m_dossier(dossier), m_dib(dib) {}

// The drug base is opened on first use. Every drug-base tool calls this before its transaction, so
// a missing or unopenable base throws before any row changes.
db::Connection &OutilsReserves::dib()
{
    if (!m_dib)
        throw std::runtime_error("La base médicaments n'est pas disponible.");
    if (!m_dib->Ouverte() && !m_dib->Ouvre_Mybase())
        throw std::runtime_error("La base médicaments n'a pas pu être ouverte.");
    return m_dib->ADOMyConnection;
}

// Does nothing when no callback is set, so the tools also run without the window.
void OutilsReserves::Progresse(int fait, int total)
{
    if (progression)
        progression(fait, total);
}

// Index creation for the three tables shares one transaction. A name that SchemaDib does not
// declare is skipped.
void OutilsReserves::CreeIndexMedicaments()
{
    db::Connection &c = dib();
    db::Transaction tr(c);
    for (const char *nom : {"T_GENERIQUE", "T_BCB", "T_BCBSUPP"})
        if (const db::Table *t = SchemaDib().find(QString::fromLatin1(nom)))
            db::createIndexes(c, *t);
    tr.commit();
}

QStringList OutilsReserves::VideAnciensMedicaments()
{
    // The dossier's own table names are read first and compared without regard to case. The delete
    // and the returned list use the name as the dossier spells it, and tables the dossier lacks
    // are skipped. Example: a table "t_forme" matches T_FORME and is returned as "t_forme".
    const QStringList presentes = db::tableNames(m_dossier);
    QStringList videes;
    db::Transaction tr(m_dossier);
    for (const char *ancienne : {"T_AFFSAPS", "T_GENERIQUE", "T_FORME", "T_CLASSE", "T_CLASSEATC"}) {
        for (const QString &t : presentes) {
            if (t.compare(QLatin1String(ancienne), Qt::CaseInsensitive) != 0)
                continue;
            // A delete with no where clause empties the table but keeps it and its structure.
            m_dossier.exec(QStringLiteral("delete from %1").arg(db::quoteName(t)));
            videes << t;
        }
    }
    tr.commit();
    return videes;
}

int OutilsReserves::InjecteFavoris()
{
    // The codes first, read from the dossier; then the drug base changes in
    // one transaction.
    struct Patient {
        qint64 no;
        QStringList codes;
    };
    std::vector<Patient> patients;
    {
        // Only patients with ACTIF <> 0 are read, ordered by name, which also sets the order of
        // the progress reports.
        QSqlQuery q = m_dossier.run(db::parseSql(QStringLiteral("Select NOPATIENT From T_patient\nwhere ACTIF <> 0\norder by nom")), {});
        while (q.next())
            patients.push_back({q.value(0).toLongLong(), {}});
        m_dossier.checkRead(q, QStringLiteral("T_patient"));
    }
    for (Patient &p : patients) {
        // Each patient's prescribed codes are read in ordre before any change is made to the drug
        // base.
        QSqlQuery q = m_dossier.run(
            db::parseSql(QStringLiteral("Select CODECIP From T_prescription\nwhere Nopatient = :nopat\norder by ordre")),
            {p.no});
        while (q.next())
            p.codes << q.value(0).toString();
        m_dossier.checkRead(q, QStringLiteral("T_prescription"));
    }

    // Called only for its check: it opens the drug base or throws, so m_dib->ADOMyConnection can
    // be used below.
    dib();
    int lignes = 0;
    db::Transaction tr(m_dib->ADOMyConnection);
    const int total = int(patients.size());
    for (int i = 0; i < total; ++i) {
        for (const QString &code : patients[size_t(i)].codes) {
            // A blank code is counted in lignes but not marked. Codes "A", " " and "B" add 3 to
            // lignes and make 2 calls to MedicamentFavoris.
            if (!code.trimmed().isEmpty())
                m_dib->MedicamentFavoris(code);
            ++lignes;
        }
        // Progress counts patients, not prescription lines.
        Progresse(i + 1, total);
    }
    tr.commit();
    return lignes;
}

bool OutilsReserves::ExecuteSql(db::Connection &c, const QString &texte)
{
    // Text of blanks only returns false before SQLite is touched.
    if (texte.trimmed().isEmpty())
        return false;
    // c.handle() is used only to split the text. Nothing runs during the split.
    const QStringList instructions = Instructions(c.handle(), texte);
    if (instructions.isEmpty())
        return false;   // comments only
    // The throw comes before c.exec, so a text of several statements changes nothing. Example:
    // "delete from A; delete from B" gives two pieces and is refused.
    if (instructions.size() > 1)
        throw std::runtime_error(
            "Une seule instruction SQL peut être exécutée à la fois : séparez les instructions et exécutez-les "
            "l'une après l'autre.");
    // Only the statement: the database layer refuses a text that goes on
    // after it, even with a comment.
    c.exec(instructions.front());
    return true;
}

int OutilsReserves::IncorporePhotos()
{
    std::vector<std::pair<qint64, QString>> photos;
    {
        // Every file name is read before the same table is updated, so the query is finished
        // before the writes begin.
        QSqlQuery q = m_dossier.run(db::parseSql(QStringLiteral("Select NOPATIENT, PHOTO From T_patient order by NOPATIENT")), {});
        while (q.next())
            photos.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        m_dossier.checkRead(q, QStringLiteral("T_patient"));
    }
    int chargees = 0;
    db::Transaction tr(m_dossier);
    const int total = int(photos.size());
    for (int i = 0; i < total; ++i) {
        const QString &nom = photos[size_t(i)].second;
        if (!nom.trimmed().isEmpty()) {
            // A name without its folder is looked for in the application folder.
            const QString chemin = QDir::isRelativePath(nom) && !RepApplication.isEmpty()
                                       ? QDir(RepApplication).filePath(nom)
                                       : nom;
            // An empty optional means the picture could not be imported. That patient gets no
            // update and is not counted.
            if (const std::optional<QByteArray> jpeg = ImportePhoto(chemin)) {
                // The JPEG bytes are bound as a parameter, so no picture data goes into the SQL
                // text.
                m_dossier.exec(QStringLiteral("update T_patient set PHOTOPATIENT = :p where NOPATIENT = :n"),
                               {*jpeg, photos[size_t(i)].first});
                ++chargees;
            }
        }
        // Progress counts every patient, including those with no file name.
        Progresse(i + 1, total);
    }
    tr.commit();
    return chargees;
}

int OutilsReserves::MajNoLot()
{
    db::Transaction tr(m_dossier);
    // The coalesce and trim calls treat NULL and blanks alike. A row with NOLOT1 ' ' and NUMEROLOT
    // 'A12' is copied, while one with NOLOT1 'B7' is left. A NULL DATEPEREMPTION puts 0 in DLU1. n
    // is what exec returns for the update.
    const int n = m_dossier.exec(QStringLiteral(
        "update T_prescription set NOLOT1 = NUMEROLOT, DLU1 = coalesce(DATEPEREMPTION, 0)\n"
        "where coalesce(trim(NOLOT1), '') = '' and coalesce(trim(NUMEROLOT), '') <> ''"));
    tr.commit();
    return n;
}

QString OutilsReserves::SansUnBlanc(const QString &texte)
{
    // At most one blank goes from each end. " " loses its first blank and becomes "", so the end
    // test then finds nothing.
    QString t = texte;
    if (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

int OutilsReserves::NettoieEspaces()
{
    struct Ligne {
        qint64 no;
        QVariant service, medecin;
    };
    std::vector<Ligne> lignes;
    {
        // Every row is read before the same table is updated.
        QSqlQuery q = m_dossier.run(db::parseSql(QStringLiteral("Select NOPATIENT, SERVICE, MEDECIN From T_patient order by NOPATIENT")), {});
        while (q.next())
            lignes.push_back({q.value(0).toLongLong(), q.value(1), q.value(2)});
        m_dossier.checkRead(q, QStringLiteral("T_patient"));
    }
    // A NULL stays NULL, so it is never turned into an empty string or counted as a change.
    auto nettoye = [](const QVariant &v) { return v.isNull() ? v : QVariant(OutilsReserves::SansUnBlanc(v.toString())); };
    int changes = 0;
    db::Transaction tr(m_dossier);
    const int total = int(lignes.size());
    for (int i = 0; i < total; ++i) {
        const Ligne &l = lignes[size_t(i)];
        const QVariant service = nettoye(l.service), medecin = nettoye(l.medecin);
        // Only rows where a value changed are written. Example: SERVICE " Cardio" becomes "Cardio"
        // and counts 1, while "Cardio" alone is left untouched.
        if (service != l.service || medecin != l.medecin) {
            m_dossier.exec(QStringLiteral("update T_patient set SERVICE = :s, MEDECIN = :m where NOPATIENT = :n"),
                           {service, medecin, l.no});
            ++changes;
        }
        Progresse(i + 1, total);
    }
    tr.commit();
    return changes;
}

int OutilsReserves::CorrectionHP()
{
    // Both the read and the updates go to the drug base, which this call opens if needed.
    db::Connection &c = dib();
    std::vector<std::pair<qint64, QString>> supps;
    {
        QSqlQuery q = c.run(db::parseSql(QStringLiteral("Select NOCIPCOMP, CODECIP From T_BCBSUPP order by NOCIPCOMP")), {});
        while (q.next())
            supps.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
        c.checkRead(q, QStringLiteral("T_BCBSUPP"));
    }
    int changes = 0;
    db::Transaction tr(c);
    for (const auto &[no, code] : supps) {
        // The reference table keeps its codes scrambled.
        const QVariant hp = c.scalar(
            QStringLiteral("select coalesce(HORSPILULIER, 0) from T_BCB where CODECIP = :c order by NOMEDOC limit 1"),
            {EncodeBcb(code)});
        // coalesce turns a NULL flag into 0, so hp is null only when no T_BCB row has the encoded
        // code, and such rows are skipped. When several rows share the code, "order by NOMEDOC
        // limit 1" takes the first by name.
        if (hp.isNull())
            continue;
        // changes adds up the rows each update reports.
        changes += c.exec(QStringLiteral("update T_BCBSUPP set HPSUPP = :h where NOCIPCOMP = :n"), {hp, no});
    }
    tr.commit();
    return changes;
}

int OutilsReserves::CocheRestrictions()
{
    QStringList affectations;
    // Builds 28 assignments: 4 sets × 7 days, named with the day digit and then the set digit. Day
    // 3 of set 2 gives RES32.
    for (int jeu = 1; jeu <= 4; ++jeu)
        for (int jour = 1; jour <= 7; ++jour)
            affectations << QStringLiteral("RES%1%2 = -1").arg(jour).arg(jeu);
    db::Transaction tr(m_dossier);
    // With no where clause, every patient row is set, and n is what exec returns.
    const int n = m_dossier.exec(QStringLiteral("update T_patient set ") + affectations.join(QStringLiteral(", ")));
    tr.commit();
    return n;
}

// ---------------------------------------------------------------- the window

TFreserve::TFreserve(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dm.ADOConnection1, dib)
{
    setObjectName(QStringLiteral("TFreserve"));
    setWindowTitle(QStringLiteral("Reservé"));
    auto *v = new QVBoxLayout(this);

    auto *requetes = new QGridLayout;
    requetes->addWidget(new QLabel(QStringLiteral("Requête base actuelle"), this), 0, 0);
    requetes->addWidget(new QLabel(QStringLiteral("Requête Myvelmaquorin"), this), 0, 1);
    MemoSql = new QPlainTextEdit(this);
    MemoSql->setObjectName(QStringLiteral("MemoSql"));
    MemoSQl180 = new QPlainTextEdit(this);
    MemoSQl180->setObjectName(QStringLiteral("MemoSQl180"));
    // No wrap, so each line of SQL stays on one screen line.
    for (QPlainTextEdit *m : {MemoSql, MemoSQl180})
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
    requetes->addWidget(MemoSql, 1, 0);
    requetes->addWidget(MemoSQl180, 1, 1);
    BtnExecuterSql = new QPushButton(QStringLiteral("Executer"), this);
    BtnExecuterSql180 = new QPushButton(QStringLiteral("Executer"), this);
    requetes->addWidget(BtnExecuterSql, 2, 0);
    requetes->addWidget(BtnExecuterSql180, 2, 1);
    v->addLayout(requetes);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setValue(0);
    v->addWidget(ProgressBar1);

    auto *maj = new QGroupBox(QStringLiteral("Mise à jour 1.8"), this);
    auto *g = new QGridLayout(maj);
    // setAutoDefault(false) keeps these tool buttons from becoming the dialog's default button, so
    // pressing Enter does not start a tool.
    auto bouton = [&](const QString &texte, const char *nom, int rang, int colonne) {
        auto *b = new QPushButton(texte, maj);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoDefault(false);
        g->addWidget(b, rang, colonne);
        return b;
    };
    BtnIndex = bouton(QStringLiteral("Création index Medicaments, génériques, bcb"), "BtnIndex", 0, 0);
    BtnAnciens = bouton(QStringLiteral("Supprimer anciens médicaments du dossier"), "BtnAnciens", 0, 1);
    BtnFavoris = bouton(QStringLiteral("Injecter les favoris"), "BtnFavoris", 1, 0);
    BtnPhotos = bouton(QStringLiteral("Incorporer les photos patients (blob)"), "BtnPhotos", 1, 1);
    BtnNoLot = bouton(QStringLiteral("Mise à jour NoLot + DLU"), "BtnNoLot", 2, 0);
    BtnEspaces = bouton(QStringLiteral("Nettoyage espaces Service + Medecin"), "BtnEspaces", 2, 1);
    BtnCorrectionHP = bouton(QStringLiteral("Correction HP"), "BtnCorrectionHP", 3, 0);
    BtnRestrictions = bouton(QStringLiteral("Coche toutes les restrictions horaires"), "BtnRestrictions", 3, 1);
    v->addWidget(maj);
    resize(760, 520);

    // The maximum is at least 1, because a QProgressBar whose range is 0 to 0 shows a busy
    // animation when a tool has no rows. User input is excluded from processEvents, so the bar
    // repaints during a transaction without a click being able to start another tool.
    travail.progression = [this](int fait, int total) {
        ProgressBar1->setMaximum(qMax(total, 1));
        ProgressBar1->setValue(fait);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    // An empty memo runs nothing and says nothing.
    connect(BtnExecuterSql, &QPushButton::clicked, this, [this, &dm] {
        bool execute = false;
        // "Terminé" appears only when ui::execute returns true and ExecuteSql actually ran a
        // statement. The lambda captures dm by reference, so dm must outlive the dialog.
        if (ui::execute([&] { execute = OutilsReserves::ExecuteSql(dm.ADOConnection1, MemoSql->toPlainText()); }) && execute)
            ui::prompts().information(kTermine);
    });
    connect(BtnExecuterSql180, &QPushButton::clicked, this, [this] {
        // Blank text returns before Outil, so the drug base is not opened and no message is shown.
        if (MemoSQl180->toPlainText().trimmed().isEmpty())
            return;
        // The true or false returned by ExecuteSql is ignored here.
        Outil([&] { OutilsReserves::ExecuteSql(travail.dib(), MemoSQl180->toPlainText()); });
    });
    connect(BtnIndex, &QPushButton::clicked, this, [this] { Outil([&] { travail.CreeIndexMedicaments(); }); });
    connect(BtnAnciens, &QPushButton::clicked, this, [this] {
        if (!ui::prompts().yesNo(QStringLiteral("Nettoyage de l'ancienne base médicaments ?")))
            return;
        // On success the dialog closes through accept() instead of showing "Terminé".
        if (ui::execute([&] { travail.VideAnciensMedicaments(); }))
            accept();
    });
    connect(BtnFavoris, &QPushButton::clicked, this, [this] { Outil([&] { travail.InjecteFavoris(); }); });
    connect(BtnPhotos, &QPushButton::clicked, this, [this] { Outil([&] { travail.IncorporePhotos(); }); });
    connect(BtnNoLot, &QPushButton::clicked, this, [this] { Outil([&] { travail.MajNoLot(); }); });
    connect(BtnEspaces, &QPushButton::clicked, this, [this] { Outil([&] { travail.NettoieEspaces(); }); });
    connect(BtnCorrectionHP, &QPushButton::clicked, this, [this] {
        if (!ui::prompts().yesNo(
                QStringLiteral("Pour tous les suppléments/favoris, remet la notion de HP de la base générale ?")))
            return;
        Outil([&] { travail.CorrectionHP(); });
    });
    connect(BtnRestrictions, &QPushButton::clicked, this, [this] { Outil([&] { travail.CocheRestrictions(); }); });
}

void TFreserve::Outil(const std::function<void()> &outil)
{
    // The bar is reset so each tool's progress starts from 0.
    ProgressBar1->setValue(0);
    if (ui::execute(outil))
        ui::prompts().information(kTermine);
}
