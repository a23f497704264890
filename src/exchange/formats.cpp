/*
 * Holds the import formats once in a static table built on the first call; an entry's position is
 * the format number shared by the window's radio buttons, the setting ImportDefaut and
 * LecteurDuFormat. Each entry gives the label, how the input is obtained, the file dialog's
 * default extension and which filter entry it selects. LecteurDuFormat turns a number into a newly
 * made reader the caller owns, and some numbers share a reader class. FiltreDialogue builds the
 * dialog's filter string with the wanted entry first.
 */
#include "exchange/formats.h"

#include "exchange/lecteurs.h"
#include "exchange/lecteursxml.h"

#include <QStringList>

const std::vector<FormatImport> &FormatsImport()
{
    using S = FormatImport::Source;
    // Each entry is label, source, default extension, then filter entry (2 XML, 3 CSV, 0 none).
    static const std::vector<FormatImport> formats = {
        {QStringLiteral("Format TITAN / ELITE (text)"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("Format Progor V1 (->2010)"), S::Fichier, QStringLiteral("*.*"), 0},
        {QStringLiteral("FORMAT Eureka (XML)"), S::Fichier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("Format ALLIADIS/Alliance (CSV)"), S::Fichier, QStringLiteral("*.csv"), 3},
        {QStringLiteral("Format OSIRIS (XML)"), S::Dossier, QString(), 0},
        {QStringLiteral("MdrWin (Text)"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("Elite Medical Server (EMS)"), S::Dossier, QString(), 0},
        {QStringLiteral("Format TITAN (XML) Version gros fichiers"), S::Fichier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("PharmaGest/LGPI Unidose/Manrex (Text)"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("WinPharma Format Manrex (Text)"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("CERIG - Cédi'Acte"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("NetSoins - Teranga"), S::NetSoins, QString(), 0},
        {QStringLiteral("Format Euraf (XML) (Non validé)"), S::Fichier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("Solware (CSV) "), S::Fichier, QStringLiteral("*.csv"), 3},
        {QStringLiteral("Vindilis"), S::Fichier, QStringLiteral("*.txt"), 0},
        {QStringLiteral("Format ALLIADIS/Alliance (XML)"), S::Dossier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("Asclepios (XML)"), S::Dossier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("Format TITAN (XML) Version Petits fichiers"), S::Fichier, QStringLiteral("*.xml"), 2},
        {QStringLiteral("Berger Levrault, Arcadis - Médic'or"), S::Lecteur, QStringLiteral("*.xml"), 2},
    };
    return formats;
}

std::unique_ptr<LecteurImport> LecteurDuFormat(int numero)
{
    switch (numero) {
    // Each number 0–18 has a case; 2, 7 and 11 share the large-file TITAN XML reader, and 8 and 9
    // share the PharmaGest reader.
    case 0: return std::make_unique<LecteurTitan>();
    case 1: return std::make_unique<LecteurProgor>();
    case 3: return std::make_unique<LecteurAlliadisCsv>();
    case 5: return std::make_unique<LecteurMdrWin>();
    case 2:
    case 7:
    case 11: return std::make_unique<LecteurTitanXml>(true);   // NetSoins: its download, read as a large TITAN file
    case 4: return std::make_unique<LecteurOsiris>();
    case 12: return std::make_unique<LecteurEuraf>();
    case 15: return std::make_unique<LecteurAlliadisXml>();
    case 16: return std::make_unique<LecteurResidents>(false);
    case 17: return std::make_unique<LecteurTitanXml>(false);
    case 18: return std::make_unique<LecteurResidents>(true);
    case 6: return std::make_unique<LecteurEms>();
    case 8:
    case 9: return std::make_unique<LecteurPharmagest>();
    case 10: return std::make_unique<LecteurCediActe>();
    case 13: return std::make_unique<LecteurSolware>();
    case 14: return std::make_unique<LecteurVindilis>();
    // Reached for any number outside 0–18, such as the -1 of no format selected.
    default: return nullptr;
    }
}

QString FiltreDialogue(int entree)
{
    QStringList filtres = {QStringLiteral("fichiers Text (*.txt)"), QStringLiteral("Fichiers XML (*.xml)"),
                           QStringLiteral("Fichiers CSV (*.csv)"), QStringLiteral("Tous les fichiers (*)")};
    // Entry 1 is already first; entries 2–4 are moved to the front, and any other value leaves the
    // order as it is. For example entree 3 gives CSV, Text, XML, all files.
    if (entree >= 2 && entree <= filtres.size())
        filtres.move(entree - 1, 0);
    // Qt's file dialogs take the filters separated by ";;".
    return filtres.join(QStringLiteral(";;"));
}
