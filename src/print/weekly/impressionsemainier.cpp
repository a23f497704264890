#include "print/weekly/impressionsemainier.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompts.h"
#include "print/weekly/impression.h"
#include "print/weekly/printdialog.h"

#include <algorithm>

const std::array<QString, 6> CaptionsModeles = {
    QStringLiteral("Semainier par numéro"),      QStringLiteral("Semainier en liste"),
    QStringLiteral("Semainier par numéro + HP"), QStringLiteral("Semainier Tableau"),
    QStringLiteral("Semainier personnalisable"), QStringLiteral("Modèle Biogaran"),
};
const std::array<QString, 4> CaptionsTri = {
    QStringLiteral("Tri par ordre alphabétique"), QStringLiteral("Tri par numéro de chambre"),
    QStringLiteral("Tri par service"), QStringLiteral("Tri par médecin"),
};
const std::array<QString, 4> OrdresTri = {
    QStringLiteral("Order by Nom,prenom"), QStringLiteral("Order by Numerochambre,nom,prenom"),
    QStringLiteral("Order by Service,nom,prenom"), QStringLiteral("Order by Medecin,nom,prenom"),
};

ImpressionSemainier::ImpressionSemainier(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib) {}

void ImpressionSemainier::ChargerPatient()
{
    ListePatients.clear();
    Lignes.clear();
    Coches.clear();
    // The query text comes from the main window, never from what the user types.
    const QString sql = RequeteDeBase.join(QLatin1Char('\n')) + QLatin1Char('\n')
        + OrdresTri[size_t(std::clamp(Tri, 0, 3))];
    db::Dataset q(&m_dm.ADOConnection1);
    q.setSql(sql);
    for (auto it = ParametresRequete.cbegin(); it != ParametresRequete.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    bool tropLong = false;
    for (q.First(); !q.Eof(); q.Next()) {
        const int no = q.FieldByName(QStringLiteral("NOPATIENT")).asInteger();
        if (FiltrePatient != 0 && no != FiltrePatient)
            continue;
        if (int(ListePatients.size()) >= CapaciteListe) {
            tropLong = true;
            break;
        }
        ListePatients.push_back(no);
        Lignes << q.FieldByName(QStringLiteral("NOM")).asString() + QLatin1Char(' ')
                + q.FieldByName(QStringLiteral("PRENOM")).asString() + QStringLiteral(" (")
                + q.FieldByName(QStringLiteral("NumeroChambre")).asString() + QLatin1Char(')');
        Coches.push_back(false);
    }
    q.Close();
    if (tropLong)
        ui::prompts().warning(QStringLiteral("La liste ne peut montrer que %1 patients : les suivants n'y figurent pas. "
                                             "Filtrez la liste des patients de la fenêtre principale.")
                                  .arg(CapaciteListe));
    if (ListePatients.size() == 1)
        Coches[0] = true;
    if (AppelDepuisPlanification)
        for (size_t i = 0; i < Coches.size(); ++i)
            Coches[i] = PatientPlanifie(int(i));
}

void ImpressionSemainier::toutCocher(bool coche)
{
    std::fill(Coches.begin(), Coches.end(), coche);
}

bool ImpressionSemainier::PatientPlanifie(int index) const
{
    if (index < 0 || index >= int(ListePatients.size()))
        return false;
    for (int no : TableauPlanif) {
        if (no == 0)
            break;
        if (no == ListePatients[size_t(index)])
            return true;
    }
    return false;
}

bool ImpressionSemainier::TousHorairesMensuels() const
{
    db::Dataset &p = m_dm.ADOpatient;
    for (int i = 1; i <= 8; ++i)
        if (p.FieldByName(QStringLiteral("HOR%1").arg(i)).asInteger() != 2)
            return false;
    return true;
}

std::vector<int> ImpressionSemainier::patientsCoches() const
{
    std::vector<int> v;
    for (size_t i = 0; i < Coches.size(); ++i)
        if (Coches[i])
            v.push_back(ListePatients[i]);
    return v;
}

bool ImpressionSemainier::Imprime(int modele)
{
    FeuillesImprimees = 0;
    FichiersPdf.clear();
    if (modele < 0 || modele > 5)
        return false;
    if (!ModeleDisponible(modele)) {
        ui::prompts().information(QStringLiteral("Le modèle « %1 » n'est pas encore disponible. "
                                                 "Choisissez « Semainier par numéro ».")
                                      .arg(CaptionsModeles[size_t(modele)]));
        return false;
    }

    // End-of-prescription check up to the last day printed.
    std::vector<PatientCoche> coches;
    for (size_t i = 0; i < Coches.size(); ++i)
        if (Coches[i])
            coches.emplace_back(ListePatients[i], Lignes[int(i)]);
    TestFinOrdonnances(m_dm, coches, JvDate + 7 * NombreSemaines - 1);

    imprimeModele(ModeleSemainier(modele));

    db::Dataset &misc = m_dm.ADOmisc;
    const int enchainement = misc.Active() && !misc.IsEmpty()
        ? misc.FieldByName(QStringLiteral("ENCHAINEMENT")).asInteger()
        : 0;
    if (enchainement > 0 && rapportsEnchaines)
        rapportsEnchaines(enchainement, patientsCoches(), JvDate);
    return true;
}

bool ImpressionSemainier::ModeleDisponible(int modele)
{
    return modele >= int(ModeleSemainier::Numero) && modele <= int(ModeleSemainier::Biogaran);
}

bool ImpressionSemainier::imprimeModele(ModeleSemainier modele)
{
    if (!DemandeImpression(ImprimanteEtiquette))
        return false;
    // The list and lab models keep the printer the dialog settled on for the next prints.
    if ((modele == ModeleSemainier::Liste || modele == ModeleSemainier::Biogaran) && FprintDialog)
        ImprimanteEtiquette = FprintDialog->ImprimanteCible;

    CommandeSemainier cmd(m_dm, m_dib, modele);
    cmd.Apercu = FprintDialog && FprintDialog->apercu();
    cmd.FiltrePatient = FiltrePatient;
    cmd.Selection = FiltrePatient != 0 ? Selection : SelectionLignes{};
    if (prepareCommande)
        prepareCommande(cmd);

    db::Dataset &patient = m_dm.ADOpatient;
    for (size_t i = 0; i < Coches.size(); ++i) {
        if (!Coches[i])
            continue;
        // A patient no longer in the table is skipped.
        if (!patient.Locate(QStringLiteral("NOPATIENT"), ListePatients[i]) || TousHorairesMensuels())
            continue;
        bool arret = false;
        for (int semaine = 0; semaine < NombreSemaines && !arret; ++semaine) {
            patient.Locate(QStringLiteral("NOPATIENT"), ListePatients[i]);
            arret = !cmd.PrepareSemaine(Lignes[int(i)], JvDate + 7 * semaine);
        }
        if (arret)
            break;
    }
    m_dm.ADOprint.Close();
    FeuillesImprimees = cmd.FeuillesImprimees;
    FichiersPdf = cmd.FichiersPdf;
    return true;
}
