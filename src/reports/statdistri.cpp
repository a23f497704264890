/*
 * Gathers, for the patients of the main list, each drug prescribed over a period and the pieces it
 * takes, then passes that one Distribution to three outputs: the T_LISTEMEDOC work table, the
 * tab-separated file and the "Produits distribués" report. CalculeDistribution reads each
 * patient's lines through JourSemainier, keeps those that overlap the period, merges them by drug
 * code and adds the doses of every day the line is given. The 13-character codes are looked up
 * afterwards, once per distinct code, and the rows are then sorted by label. The file and the
 * report both skip rows without lines and print the total through texteTotal.
 */
#include "reports/statdistri.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"
#include "print/organizer/semainier.h"
#include "reports/joursdistribution.h"

#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace {

// The drug base's 13-character code of a 7-character code; "" when absent.
QString cip13(TDataModuleDib *dib, const QString &code)
{
    // Without an open drug base every drug gets an empty 13-character code, and the file and
    // report show a blank field.
    if (!dib || !dib->Ouverte())
        return {};
    const QString sql = QStringLiteral("select CODECIP13 from T_BCB where CODECIP = ? limit 1");
    QSqlQuery q = dib->ADOMyConnection.run(db::parseSql(sql), {EncodeBcb(code)});
    // Only the first row is read, because of "limit 1"; the code is scrambled going in and
    // unscrambled coming out.
    if (q.next())
        return DecodeBcb(q.value(0).toString());
    // Reached only when no row came back, so checkRead sees the query before an empty answer is
    // taken to mean the drug is absent.
    dib->ADOMyConnection.checkRead(q, sql);
    return {};
}

// Whether a line overlaps the period [premier, dernier] (whole days).
bool chevauche(const LigneSemainier &l, rtl::TDateTime premier, rtl::TDateTime dernier)
{
    // A line whose archive mark is not a date is never counted.
    if (l.ArchiveIllisible)
        return false;
    // Dates are compared on whole days. With the period 45000 to 45006, a line starting at
    // 45006.75 floors to 45006 and still counts.
    if (std::floor(l.DateDebut) > dernier)
        return false;
    // No end is stored 0 (NULL reads 0 too).
    if (l.DateFin != 0 && std::floor(l.DateFin) < premier)
        return false;
    // With the same period, a line archived at 44999.9 floors to 44999, before the first day, and
    // is left out.
    if (l.DateArchive != 0 && std::floor(l.DateArchive) < premier)
        return false;
    return true;
}

// A text of a delimited line: its own separators become blanks.
QString champ(QString s)
{
    // The copy taken by value is changed in place; every other character is kept.
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

} // namespace

QString LigneDistribution::texteTotal() const
{
    const QString t = rtl::FormatFloat(QStringLiteral("#####0"), total);
    // The mark is split into two literals so that its two question marks and the parenthesis never
    // form a trigraph.
    return quantiteInconnue ? t + QStringLiteral(" (?" "?)") : t;
}

Distribution CalculeDistribution(TDatamodule1 &dm, TDataModuleDib *dib, const RequeteListe &liste,
                                 rtl::TDateTime premier, rtl::TDateTime dernier,
                                 const std::function<void(int, int)> &progres)
{
    Distribution d;
    // Both bounds are floored, so the day loop below runs over whole days. From 45000.4 to 45006.9
    // it visits 45000 to 45006, seven days.
    d.premier = std::floor(premier);
    d.dernier = std::floor(dernier);

    // The main list's patients, as it stands (its lines come from the main
    // window, never from what the user types).
    db::Dataset patients(&dm.ADOConnection1);
    // The list's SQL and parameters are used as they are, so the patients come in the list's own
    // filter and order.
    patients.setSql(liste.lignes.join(QLatin1Char('\n')));
    for (auto it = liste.params.cbegin(); it != liste.params.cend(); ++it)
        patients.setParam(it.key(), it.value());
    patients.Open();

    // lecteur reads the lines of each patient in turn.
    JourSemainier lecteur(dm, nullptr);
    // Maps each drug code to the position of its row in d.lignes.
    std::unordered_map<QString, size_t> index;
    const int nbPatients = patients.RecordCount();
    int fait = 0;
    for (patients.First(); !patients.Eof(); patients.Next()) {
        const int no = patients.FieldByName(QStringLiteral("NOPATIENT")).asInteger();
        const PresenceSemaine presence = PresencePatient(patients);
        for (const LigneSemainier &l : lecteur.litLignes(no)) {
            // Lines without a code cannot be merged and are skipped.
            if (l.CodeCIP.isEmpty() || !chevauche(l, d.premier, d.dernier))
                continue;
            // The position is taken before push_back, so it is the index the new row is about to
            // get.
            auto [it, nouveau] = index.try_emplace(l.CodeCIP, d.lignes.size());
            if (nouveau) {
                LigneDistribution ld;
                ld.codeCip = l.CodeCIP;
                ld.libelle = l.NomMed;
                d.lignes.push_back(ld);
            }
            LigneDistribution &ld = d.lignes[it->second];
            // Counts every overlapping line, so two lines of one patient for the same code add 2.
            ++ld.lignes;
            // Whole days, last day included.
            for (rtl::TDateTime jour = d.premier; jour <= d.dernier; jour += 1) {
                if (!EstJourDeDistribution(l, jour, presence))
                    continue;
                // Each dose time's quantity counts once per day given. A dose of 2 on 5 given days
                // adds 10.
                for (double q : l.Qte) {
                    if (q == 999)
                        ld.quantiteInconnue = true;   // an unreadable dose is not a count
                    else if (q != 0)
                        ld.total += q;
                }
            }
        }
        ++fait;
        // Called once per patient, even when the patient adds nothing.
        if (progres)
            progres(fait, nbPatients);
    }
    patients.Close();

    // Done after the loop, so the drug base is queried once per code, not once per line.
    for (LigneDistribution &ld : d.lignes)
        ld.cip13 = cip13(dib, ld.codeCip);
    // By label, as the dossier compares texts (case of plain letters ignored).
    std::stable_sort(d.lignes.begin(), d.lignes.end(), [](const LigneDistribution &a, const LigneDistribution &b) {
        return a.libelle.compare(b.libelle, Qt::CaseInsensitive) < 0;
    });
    return d;
}

void EcritListeMedoc(TDatamodule1 &dm, const Distribution &d)
{
    db::Connection &c = dm.ADOConnection1;
    // The delete and all the inserts are committed together, only at the end.
    db::Transaction t(c);
    c.exec(QStringLiteral("delete from T_LISTEMEDOC"));
    for (const LigneDistribution &l : d.lignes)
        c.exec(QStringLiteral("insert into T_LISTEMEDOC (CODECIP, LIBELLE, ASPECT, DETAILPATIENT) values (?, ?, ?, ?)"),
               {l.codeCip, l.libelle, l.cip13, l.codeCip});
    t.commit();
}

QStringList LignesFichierDistribution(const Distribution &d, const QString &premierAffiche,
                                      const QString &dernierAffiche)
{
    const QChar tab = QLatin1Char('\t');
    QStringList lignes;
    lignes << QStringLiteral("Période du ") + premierAffiche + QStringLiteral(" au ") + dernierAffiche;
    lignes << QStringList{QStringLiteral("Médicament"), QStringLiteral("CodeCIP"), QStringLiteral("CodeCip13"),
                          QStringLiteral("NB Prescriptions"), QStringLiteral("Consommation")}
                  .join(tab);
    for (const LigneDistribution &l : d.lignes) {
        // Rows with no counted line are neither in the file nor in the report.
        if (l.lignes < 1)
            continue;
        // The total is numeric and is written without champ; the row ends with a TAB after its
        // last field.
        lignes << champ(l.libelle) + tab + champ(l.codeCip) + tab + champ(l.cip13) + tab + QString::number(l.lignes)
                + tab + l.texteTotal() + tab;
    }
    return lignes;
}

void EcritFichierDistribution(const QString &chemin, const QStringList &lignes)
{
    // A temporary file beside the target, renamed over it once whole.
    QSaveFile f(chemin);
    const QByteArray octets = rtl::toCp1252Lines(lignes);
    // A failed open, a short write or a failed commit all throw the same message. An uncommitted
    // QSaveFile discards its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw std::runtime_error(MessageEcritureImpossible.toStdString());
}

// ---------------------------------------------------------------------------
// "Produits distribués".

namespace {
// Page width in millimetres; each column is a left edge and a width. Medicine 0–76, CIP 77–101,
// CIP13 102–134, patients 135–159, doses 160–190.
constexpr double kLargeur = 190;
constexpr double kMed = 0, kLMed = 76, kCip = 77, kLCip = 24, kCip13 = 102, kLCip13 = 32, kPat = 135, kLPat = 24,
                 kPrises = 160, kLPrises = 30;
} // namespace

TQRstatDistri::TQRstatDistri(const Distribution &d, const QString &premierAffiche, const QString &dernierAffiche)
{
    using formulaire::boite;
    using formulaire::police;
    title = QStringLiteral("Produits distribués");
    page.units = report::Units::Millimetres;
    // Each row maps the field names that the detail boxes read. ASPECT carries the 13-character
    // code.
    for (const LigneDistribution &l : d.lignes)
        if (l.lignes >= 1)
            m_rows.append({{QStringLiteral("LIBELLE"), l.libelle},
                           {QStringLiteral("CODECIP"), l.codeCip},
                           {QStringLiteral("ASPECT"), l.cip13},
                           {QStringLiteral("NB"), QString::number(l.lignes)},
                           {QStringLiteral("TOTAL"), l.texteTotal()}});
    // The report keeps a pointer to m_rows, a member that lives as long as the report.
    setRows(&m_rows);

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 18;
    boite(t, QStringLiteral("QRTitre"), 0, 0, kLargeur, 9, QStringLiteral("Produits distribués"), police(16, true))
        .alignment = Qt::AlignHCenter;
    boite(t, QStringLiteral("QRPeriode"), 0, 10, kLargeur, 6,
          QStringLiteral("Période du ") + premierAffiche + QStringLiteral(" au ") + dernierAffiche, police(11))
        .alignment = Qt::AlignHCenter;

    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6.5);
    auto titreCol = [&](const QString &nom, double g, double l, const QString &texte, bool droite = false) {
        // Boxes sit 1 mm inside their column and are 1 mm narrower. For the last column, 160 + 1 =
        // 161, width 29 − 1 = 28, so it ends at 189.
        auto &e = boite(c, nom, g + 1, 1, l - 1, 5, texte, police(9, true));
        if (droite)
            e.alignment = Qt::AlignRight;
    };
    titreCol(QStringLiteral("QRTitreMedicament"), kMed, kLMed, QStringLiteral("Médicament"));
    titreCol(QStringLiteral("QRTitreCip"), kCip, kLCip, QStringLiteral("Code CIP"));
    titreCol(QStringLiteral("QRTitreCip13"), kCip13, kLCip13, QStringLiteral("Code CIP13"));
    titreCol(QStringLiteral("QRTitrePatients"), kPat, kLPat, QStringLiteral("Patients"), true);
    titreCol(QStringLiteral("QRTitrePrises"), kPrises, kLPrises - 1, QStringLiteral("NB prises"), true);

    report::Band &b = detail();
    b.name = QStringLiteral("DetailBand1");
    b.height = 9.5;
    // A long label goes on a third line before it gets smaller, the row growing under it.
    report::GrowingRow &rangee = b.growingRow();
    auto col = [&](const QString &nom, const QString &champ, double g, double l, bool droite = false) {
        auto &e = b.addDataText(nom, g + 1, 0.5, champ, police(9));
        e.autoSize = false;
        e.setGeometry(g + 1, 0.5, l - 1, 8.5);
        e.wordWrap = true;
        // A label too long for its box wraps first and is shrunk only down to 6 points.
        e.minSizePt = 6;
        if (droite)
            e.alignment = Qt::AlignRight;
        rangee.grow(e);
    };
    col(QStringLiteral("QRMedicament"), QStringLiteral("LIBELLE"), kMed, kLMed);
    col(QStringLiteral("QRCip"), QStringLiteral("CODECIP"), kCip, kLCip);
    col(QStringLiteral("QRCip13"), QStringLiteral("ASPECT"), kCip13, kLCip13);
    col(QStringLiteral("QRPatients"), QStringLiteral("NB"), kPat, kLPat, true);
    col(QStringLiteral("QRPrises"), QStringLiteral("TOTAL"), kPrises, kLPrises - 1, true);
    // The separating line is kept at the bottom of the row as the row grows.
    rangee.keepAtFoot(b.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 9.3, kLargeur, 0.2));

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 1.5, 80, 4.5);
    date.font = police(8);
    date.prefix = QStringLiteral("Imprimé le ");
    date.format = QStringLiteral("dd/MM/yyyy à HH:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(kLargeur - 40, 1.5, 40, 4.5);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;

    // The page setup of the reports group is applied when printing starts.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };
}

TQRstatDistri::~TQRstatDistri() = default;
