/*
 * Writes one of four populations of residents into the dossier for the list tests. It then makes
 * every patient active, stamps every prescription with one prescriber and the day, and records a
 * printed week per resident. The printed documents are read back from PDFs as one string without
 * blanks. Residents is the only helper that writes the base; Medicaments and TexteLu only read
 * what they are given.
 */
#include "pleinsessai.h"

#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include "platform/db/connection.h"
#include "platform/report/painter.h"

#include <QDir>

namespace pleins {

rtl::TDateTime Jour() { return rtl::encodeDate(2024, 3, 18); }

std::vector<essai::Resident> Residents(TDatamodule1 &dm, Population p)
{
    const auto medicaments = essai::MedicamentsLivres();
    std::vector<essai::Resident> r;
    if (p == Population::Pleins) {
        for (const auto &[nom, prenom] : essai::NomsPleins)
            r.push_back(essai::ResidentPlein(dm, medicaments, nom, prenom));
        // One more resident, built from the fixture's defaults, comes after the named ones.
        r.push_back(essai::ResidentPlein(dm, medicaments));
    } else if (p == Population::PleineLongueur) {
        for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
            r.push_back(essai::ResidentPleineLongueur(dm, medicaments, quel));
    } else {
        r = essai::DossierAleatoire(dm, medicaments, 60, 55, p == Population::LieuxReels);
    }
    db::Connection &c = dm.ADOConnection1;
    // These updates touch every patient and every prescription in the tables, not only the
    // residents just written.
    c.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    c.exec(QStringLiteral("update T_PRESCRIPTION set MEDECIN = ?, DATERENOUVELLE = ?, DATEVERIFICATION = ?"),
           {p == Population::PleineLongueur ? essai::PrescripteurPlein : Prescripteur, Jour(), Jour()});
    for (const essai::Resident &e : r)
        c.exec(QStringLiteral("insert into T_HISTOIMPRESSION (NOMPATIENT, NOPATIENT, DATESEMAINIER, DATEIMPRESSION, "
                              "MENSUEL, EXPORT, PSEUDO, NBJOUR) values (?, ?, ?, ?, 0, 0, 'ph', 7)"),
               {e.nomPrenom(), e.no, Jour(), Jour() - 2});
    // The patient dataset is refreshed so it sees ACTIF and the rows written above.
    dm.ADOpatient.Refresh();
    return r;
}

QStringList Medicaments(const std::vector<essai::Resident> &residents)
{
    QStringList m;
    for (const essai::Resident &r : residents)
        for (const QStringList *l : {&r.organiseur, &r.horsPilulier, &r.auBesoin})
            m << *l;
    // removeDuplicates keeps the first occurrence, so the order follows the residents, then each
    // one's organizer, outside-organizer and as-needed lists.
    m.removeDuplicates();
    return m;
}

QString TexteLu(const std::vector<report::Document> &documents, const QString &dossier)
{
    QString texte;
    for (size_t i = 0; i < documents.size(); ++i) {
        // Files are numbered from 1 (lu-1.pdf, lu-2.pdf); a failed write drops all text read so
        // far and gives an empty string.
        const QString chemin = QDir(dossier).filePath(QStringLiteral("lu-%1.pdf").arg(i + 1));
        if (!report::writePdf(documents[i], chemin))
            return QString();
        texte += fixtures::TextePdfBrut(chemin);
    }
    return essai::SansBlancs(texte);
}

} // namespace pleins
