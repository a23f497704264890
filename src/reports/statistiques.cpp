/*
 * Counts the prescribed lines in force on one day in a single pass over T_PRESCRIPTION, and
 * derives from that count the window's texts, its two pies and its drug grid. CalculeStatistiques
 * fills StatistiquesJour; TextesStat, PartsPatients and PartsJournee only read it.
 * TriStatMedicaments reorders the drugs before GrilleMedicaments looks each one up in the drug
 * base.
 */
#include "reports/statistiques.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/routines.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"

#include <QSqlQuery>

#include <cmath>
#include <unordered_map>

namespace {

// Yes is stored -1; any number not 0 is yes.
bool oui(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

} // namespace

StatistiquesJour CalculeStatistiques(db::Connection &dossier, rtl::TDateTime jour)
{
    StatistiquesJour s;
    // Both date parameters are this same whole day, so a line ending on the day is still counted.
    const rtl::TDateTime d = std::floor(jour);
    // A line ends on DATEFIN; "no end" is stored NULL or 0.
    const QString sql = QStringLiteral(
        "select NOPATIENT, CODECIP, AUBESOIN, HORSPILULIER, QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8 "
        "from T_PRESCRIPTION where DATEDEBUT <= :d1 and (DATEFIN >= :d2 or DATEFIN is null or DATEFIN = 0)");
    QSqlQuery q = dossier.run(db::parseSql(sql), {d, d});
    std::unordered_map<qint64, size_t> indexPatient;
    std::unordered_map<QString, size_t> indexMedicament;
    while (q.next()) {
        ++s.lignes;
        const bool auBesoin = oui(q.value(2));
        const bool hors = oui(q.value(3));
        // As-needed is counted apart from the organizer split. An as-needed line also counts in
        // either enPilulier or horsPilulier.
        if (auBesoin)
            ++s.auBesoin;
        // Each line is counted in exactly one of horsPilulier or enPilulier, so the two add up to
        // lignes.
        if (hors)
            ++s.horsPilulier;
        else
            ++s.enPilulier;
        // Only the organizer's regular lines give doses by time.
        if (!auBesoin && !hors)
            for (int t = 0; t < 8; ++t) {
                const QVariant v = q.value(4 + t);
                if (!v.isNull() && v.toDouble() != 0)
                    ++s.prises[size_t(t)];
            }
        // A line without a patient number counts in lignes but joins no patient.
        if (!q.value(0).isNull()) {
            const qint64 no = q.value(0).toLongLong();
            auto [it, nouveau] = indexPatient.try_emplace(no, s.patients.size());
            // Order of first appearance follows the query's row order.
            if (nouveau)
                s.patients.emplace_back(no, 0);
            ++s.patients[it->second].second;
        }
        const QString code = q.value(1).toString();
        // A line without a code counts in lignes but in no drug.
        if (!code.isEmpty()) {
            // Codes are compared exactly, case included.
            auto [it, nouveau] = indexMedicament.try_emplace(code, s.medicaments.size());
            if (nouveau)
                s.medicaments.push_back({code, 0});
            ++s.medicaments[it->second].lignes;
        }
    }
    dossier.checkRead(q, sql);
    return s;
}

void TriStatMedicaments(std::vector<StatMedicament> &m)
{
    for (size_t j = 0; j + 1 < m.size(); ++j)
        for (size_t k = j + 1; k < m.size(); ++k)
            if (m[k].lignes > m[j].lignes)
                std::swap(m[j], m[k]);
}

TextesStatistiques TextesStat(const StatistiquesJour &s)
{
    TextesStatistiques t;
    const int patients = int(s.patients.size());
    t.patients = QString::number(patients);
    t.lignes = QString::number(s.lignes);
    auto moyenne = [patients](int n) {
        // The cast keeps the fraction: 5 lines over 2 patients gives 2.5, not 2.
        return patients == 0 ? QStringLiteral("0") : ReelFormate(4, 1, (long double)n / patients);
    };
    t.moyenneLignes = moyenne(s.lignes);
    t.moyennePilulier = moyenne(s.enPilulier);
    auto part = [&s](int n) {
        if (s.lignes == 0)
            return QStringLiteral("0");
        // With 1 of 4 lines the share is 25, so the text reads "1 ( 25%)".
        return QString::number(n) + QStringLiteral(" (") + ReelFormate(3, 0, (long double)n * 100 / s.lignes)
            + QStringLiteral("%)");
    };
    t.enPilulier = part(s.enPilulier);
    t.horsPilulier = part(s.horsPilulier);
    t.auBesoin = part(s.auBesoin);
    return t;
}

std::vector<PartCamembert> PartsPatients(const StatistiquesJour &s)
{
    int moinsDe5 = 0, de5a10 = 0, plusDe10 = 0;
    for (const auto &p : s.patients) {
        // The limits are inclusive in the middle: 4 lines go to "- 5", 5 and 10 to "5 - 10", 11 to
        // "10 +".
        if (p.second < 5)
            ++moinsDe5;
        else if (p.second <= 10)
            ++de5a10;
        else
            ++plusDe10;
    }
    return {{QStringLiteral("- 5"), moinsDe5}, {QStringLiteral("5 - 10"), de5a10}, {QStringLiteral("10 +"), plusDe10}};
}

std::vector<PartCamembert> PartsJournee(const StatistiquesJour &s)
{
    const auto &p = s.prises;
    // The slices take the names the main window's treatment grid is read by.
    return {{QStringLiteral("Mat"), p[0]},
            {QStringLiteral("Mi"), p[1]},
            {QStringLiteral("Soir"), p[2]},
            {QStringLiteral("Cou"), p[3]},
            {QStringLiteral("Autre"), p[4] + p[5] + p[6] + p[7]}};
}

std::vector<LigneGrilleStat> GrilleMedicaments(const std::vector<StatMedicament> &medicaments, TDataModuleDib *dib)
{
    std::vector<LigneGrilleStat> grille;
    if (!dib || !dib->Ouverte())
        return grille;
    db::Connection &c = dib->ADOMyConnection;
    const QString colonnes[] = {QStringLiteral("CODECIP13"), QStringLiteral("CODECIP"), QStringLiteral("CODECIS")};
    for (const StatMedicament &m : medicaments) {
        const QString cle = EncodeBcb(m.code);
        // The columns are tried in order and the first match wins, so a drug costs up to three
        // queries.
        for (const QString &colonne : colonnes) {
            const QString sql = QStringLiteral("select LIBELLEMEDOC from T_BCB where %1 = ? limit 1").arg(colonne);
            QSqlQuery q = c.run(db::parseSql(sql), {cle});
            if (q.next()) {
                grille.push_back({DecodeBcb(q.value(0).toString()), m.lignes});
                break;
            }
            // Reached only when the column gave nothing, before the next column is tried.
            c.checkRead(q, sql);
        }
    }
    return grille;
}
