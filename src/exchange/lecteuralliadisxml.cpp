// ALLIADIS (Alliance) XML files: beneficiaries with their identity,
// prescriber, prescription date and the codes of their drugs.

#include "exchange/lecteursxml.h"
#include "exchange/lignesxml.h"

// Each tag opens, fills or closes a record in reading order, so a tag only counts after the
// BENEFICIAIRE or LIGNEPRESC it belongs to.
TableBeneficiaires LitAlliadisXml(const QByteArray &octets, FichierLu &f)
{
    TableBeneficiaires t;
    QStringList lignes;
    try {
        // LignesAvecAttributs throws ErreurXml on a malformed file: its message goes into f.erreur
        // and the empty table is returned.
        lignes = LignesAvecAttributs(octets);
    } catch (const ErreurXml &e) {
        f.erreur = QStringLiteral("Erreur de format XML : %1").arg(e.message());
        return t;
    }
    QString b, v;
    BeneficiaireAlliadis *ben = nullptr;
    LigneAlliadis *ligne = nullptr;
    for (const QString &texte : lignes) {
        DecoupeLigneXML(texte, b, v);
        if (b == u"BENEFICIAIRE") {
            t.beneficiaires.emplace_back();
            // Resetting ligne here keeps a CIP or LIBELLE from landing on the previous
            // beneficiary's last drug line.
            ben = &t.beneficiaires.back();
            ligne = nullptr;
            continue;
        }
        if (!ben)
            continue;   // nothing belongs to a beneficiary before the first one
        if (b == u"IDFBEN")
            ben->numcli = v;
        else if (b == u"NOM")
            ben->nom = v;
        else if (b == u"PRENOM")
            ben->prenom = v;
        else if (b == u"DATENAIS")
            LitDateTelle(v, ben->dateNaissance);
        else if (b == u"NOMPRESC")
            ben->docteurNom = v;
        else if (b == u"DATEPRESC")
            LitDateTelle(v, ben->datePresc);
        else if (b == u"LIGNEPRESC") {
            ben->presc.emplace_back();
            // CIP and LIBELLE fill this line until the next LIGNEPRESC or BENEFICIAIRE; before the
            // first LIGNEPRESC of a beneficiary they are ignored.
            ligne = &ben->presc.back();
        } else if (ligne && b == u"CIP")
            ligne->cip = v;
        else if (ligne && b == u"LIBELLE")
            ligne->libelle = v;
    }
    // Beneficiaries without IDFBEN stay in the table and are only counted here: no warning for
    // none, the singular text for one, the plural with the count above one.
    int sansCle = 0;
    for (const BeneficiaireAlliadis &x : t.beneficiaires)
        sansCle += x.numcli.isEmpty();
    if (sansCle == 1)
        f.avertissements << QStringLiteral("1 bénéficiaire sans identifiant n'a pas été importé.");
    else if (sansCle > 1)
        f.avertissements << QStringLiteral("%1 bénéficiaires sans identifiant n'ont pas été importés.").arg(sansCle);
    return t;
}

FichierLu LecteurAlliadisXml::Lit(const QByteArray &octets, const OptionsLecture &) const
{
    FichierLu f;
    auto lue = std::make_shared<BeneficiairesLus>();
    lue->t = LitAlliadisXml(octets, f);
    // An empty reading leaves f.table unset, so the caller sees no table, only f.erreur or the
    // warnings.
    if (!lue->vide())
        f.table = lue;
    return f;
}
