/*
 * Helpers for the weekly report tests. They write extra columns on a prescription, run a report
 * for the test Monday, measure drug rows and gather item texts from laid-out pages, and add one
 * prescription line of each kind for a patient. Colonnes and LignesCompletes write through the
 * connection of dm; the page helpers only read the document they are given.
 */
#include "rapportessai.h"

#include "platform/db/dataset.h"

#include <QStringList>

namespace rapport {

void Colonnes(TDatamodule1 &dm, int noPrescrip, const QVariantMap &valeurs)
{
    QStringList affectations;
    QVariantList vals;
    // QVariantMap walks its keys in sorted order, so each placeholder stays paired with its value:
    // {NOLOT1: "A", DLU1: d} gives "set DLU1 = ?, NOLOT1 = ?" with values d, "A", then noPrescrip.
    // The keys go into the SQL exactly as written.
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        affectations << it.key() + QStringLiteral(" = ?");
        vals << it.value();
    }
    vals << noPrescrip;
    dm.ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set %1 where NOPRESCRIP = ?").arg(affectations.join(QStringLiteral(", "))),
                           vals);
}

report::Document Lance(EtatRapportSemaine &etat, const OptionsRapport &options)
{
    // Date and options are set on etat before run, so they stay on it after the call.
    etat.DateRapport = essai::Lundi;
    etat.options = options;
    return etat.run();
}

double HauteurLigne(const report::Page &page, int n)
{
    const auto noms = page.named(QStringLiteral("QRNomMed"));
    const auto traits = page.named(QStringLiteral("QRTraitLigne"));
    // Returns -1 when the page has fewer than n+1 drug names or fewer than n+1 rules.
    if (n >= int(noms.size()) || n >= int(traits.size()))
        return -1;
    const double mm = traits[size_t(n)]->line.y1() - noms[size_t(n)]->rect.top();
    // The rule is drawn through the middle of its last unit.
    return std::round(mm / (25.4 / 96) + 1.5);
}

report::Page Tout(const report::Document &doc)
{
    report::Page tout;
    for (const report::Page &p : doc.pages)
        tout.items.insert(tout.items.end(), p.items.begin(), p.items.end());
    return tout;
}

QStringList Textes(const report::Page &page, const QString &nom)
{
    QStringList t;
    for (const report::PageItem *i : page.named(nom))
        t << i->text;
    return t;
}

QMap<QString, int> LignesCompletes(TDatamodule1 &dm, int patient)
{
    QMap<QString, int> n;
    auto ajoute = [&](const QString &cle, essai::Ligne l) {
        // The key is also the line's name, and the map keeps the NOPRESCRIP returned for it; a key
        // used twice keeps only the last one.
        l.nom = cle;
        n[cle] = essai::AjouteLigne(dm, patient, l);
    };
    essai::Ligne besoin;
    besoin.aubesoin = true;
    besoin.remarque = QStringLiteral("si douleur");
    ajoute(QStringLiteral("SPASFON"), besoin);
    essai::Ligne hp;
    hp.horsPilulier = true;
    hp.ordre = 9;
    ajoute(QStringLiteral("LOVENOX"), hp);
    essai::Ligne doliprane;
    doliprane.ordre = 1;
    doliprane.qte = {1, 0, 0.5, 0, 0, 0, 0, 0};
    ajoute(QStringLiteral("DOLIPRANE"), doliprane);
    essai::Ligne kardegic;
    kardegic.ordre = 2;
    kardegic.debut = essai::Jour(3);
    ajoute(QStringLiteral("KARDEGIC"), kardegic);
    essai::Ligne manuel;
    manuel.ordre = 3;
    manuel.manuel = true;
    ajoute(QStringLiteral("MANUEL"), manuel);
    essai::Ligne inconnue;
    inconnue.ordre = 4;
    inconnue.qte = {999, 0, 0, 0, 0, 0, 0, 0};
    ajoute(QStringLiteral("INCONNUE"), inconnue);
    essai::Ligne autres;
    autres.ordre = 5;
    autres.qte = {0, 0, 0, 0, 1, 0.5, 0, 0};
    autres.heures = {rtl::encodeTime(8, 0, 0, 0), rtl::encodeTime(14, 0, 0, 0), 0, 0};
    ajoute(QStringLiteral("AUTRES"), autres);
    essai::Ligne archivee;
    archivee.ordre = 6;
    archivee.numeroOrdo = QStringLiteral("20/03/2024");
    ajoute(QStringLiteral("ARCHIVEE"), archivee);
    essai::Ligne ancienne;
    ancienne.ordre = 7;
    ancienne.numeroOrdo = QStringLiteral("17/03/2024");
    ajoute(QStringLiteral("ANCIENNE"), ancienne);
    essai::Ligne lundis;
    lundis.ordre = 8;
    lundis.codage = 7;
    // An end two days before the Monday falls before the week starts.
    lundis.fin = essai::Lundi - 2;
    ajoute(QStringLiteral("LUNDIS"), lundis);
    return n;
}

} // namespace rapport
