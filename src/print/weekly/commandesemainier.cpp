/*
 * Drives the printing of one patient's weekly organizer sheets for one of six models. The
 * constructor picks a main-sheet factory and a supplement-sheet factory for the model.
 * PrepareSemaine then computes the week through m_jour, builds and writes the print lines with
 * ecritSemaine, prints the sheet or list pages, and may print the supplement sheet. Each print
 * goes through m_etape, whose settings are pushed in and whose results are copied back. termine()
 * must run after the last patient to collect the PDF results. The page, archive and supplement
 * warnings are shown at most once per command object.
 */
#include "print/weekly/commandesemainier.h"

#include "print/organizer/feuilleorganiseur.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/qrtableau.h"
#include "print/weekly/semainierliste.h"
#include "print/common/formulaire.h"
#include "print/common/historique.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/report.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using rtl::TDateTime;

CommandeSemainier::CommandeSemainier(TDatamodule1 &dm, TDataModuleDib *dib, ModeleSemainier modele)
    : prompts(&ui::prompts()), horloge(&rtl::clock()), m_dm(dm), m_dib(dib), m_modele(modele), m_jour(dm, dib),
      m_etape(dm, QStringLiteral("S"))
{
    // The sheets say "Partiel" when the treatment window prints part of its lines.
    auto partiel = [this] { return FiltrePatient != 0 && Selection.has_value(); };
    // Each factory calls partiel() when a sheet is built, so FiltrePatient and Selection are read
    // at print time rather than now. Since partiel captures this, the factories must not outlive
    // the command.
    switch (modele) {
    case ModeleSemainier::Numero:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINE(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel()); };
        break;
    case ModeleSemainier::Mixte:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmixte(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel()); };
        break;
    case ModeleSemainier::Liste:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINELISTE(c, partiel(), false); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINELISTE(c, partiel(), true); };
        break;
    case ModeleSemainier::Tableau:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmodeleTableau(c, partiel()); };
        // The photo supplement receives its model's slots per page: CasesParPage here,
        // CasesParPagePersonnalisable for the customizable sheet.
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplementPhoto(c, partiel(), CasesParPage); };
        break;
    case ModeleSemainier::Personnalisable:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmodelePhoto(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) {
            return CreeTQRsupplementPhoto(c, partiel(), CasesParPagePersonnalisable);
        };
        break;
    case ModeleSemainier::Biogaran:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRBiogaran1(c, partiel(), false); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRBiogaran1(c, partiel(), true); };
        break;
    }
}

CommandeSemainier::~CommandeSemainier() = default;

// m_avertiPage is set before warning, so once the warning has been shown, later sheets skip the
// SeptJoursTiennent check altogether.
void CommandeSemainier::verifieMiseEnPage(report::Report &etat)
{
    if (m_avertiPage || SeptJoursTiennent(etat))
        return;
    m_avertiPage = true;
    prompts->warning(QStringLiteral(
        "Avec les marges choisies, les sept jours d'une semaine ne tiennent pas sur une page du semainier : "
        "certains jours passeront sur la page suivante. Réduisez les marges (bouton Marges) pour les garder "
        "sur une seule page."));
}

// The settings are copied into m_etape on every call, so changes made between sheets take effect.
// With background copies, the PDF outputs are not copied here but left to termine(), which copies
// them unconditionally.
bool CommandeSemainier::imprime(report::Report &etat, const QString &nomPatient, int noPatient,
                                const HistoriqueFeuille *h, const QString &piece)
{
    m_etape.Apercu = Apercu;
    m_etape.CopiesEnFond = CopiesEnFond;
    m_etape.prompts = prompts;
    m_etape.horloge = horloge;
    m_etape.attente = attente;
    const bool ok = m_etape.imprime(etat, nomPatient, noPatient, h, piece);
    FeuillesImprimees = m_etape.FeuillesImprimees;
    Refusees = m_etape.Refusees;
    if (!CopiesEnFond) {
        NomFichierPdf = m_etape.NomFichierPdf;
        DocumentCopie = m_etape.DocumentCopie;
        FichiersPdf = m_etape.FichiersPdf;
    }
    return ok;
}

// Call this after the last sheet; only then do NomFichierPdf, DocumentCopie and FichiersPdf hold
// the final results.
void CommandeSemainier::termine()
{
    m_etape.termine();
    NomFichierPdf = m_etape.NomFichierPdf;
    DocumentCopie = m_etape.DocumentCopie;
    FichiersPdf = m_etape.FichiersPdf;
}

// When attente is set, it replaces the sleep entirely, even for zero or negative ms. Without it,
// only a positive duration blocks the calling thread.
void CommandeSemainier::pause(int ms)
{
    if (attente)
        attente(ms);
    else if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Only the list models (Liste, Biogaran) paginate here and set Pages. For the other models, Pages
// keeps the 0 that PrepareSemaine gave it.
void CommandeSemainier::ecritSemaine(const ContexteEcriture &c)
{
    switch (m_modele) {
    case ModeleSemainier::Numero:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintNumero);
        break;
    case ModeleSemainier::Mixte:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintMixte);
        break;
    case ModeleSemainier::Tableau:
    case ModeleSemainier::Personnalisable:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintTableau);
        break;
    case ModeleSemainier::Liste:
    case ModeleSemainier::Biogaran:
        lignes = LignesListe(semaine, m_jour, c, DemandeSupplement);
        Pages = PagineListe(lignes);
        break;
    }
    EcritTPrint(m_dm, lignes);
}

// Non-list models always get a second page forced before printing. The history entry records the
// patient, the week's start day and the seven days covered.
bool CommandeSemainier::imprimeFeuille(const ContexteFeuille &ctx)
{
    std::unique_ptr<report::Report> etat = feuille(ctx);
    if (!parListe())
        ForceSecondePage(*etat);
    verifieMiseEnPage(*etat);
    const HistoriqueFeuille h{ctx.nomPatient, semaine.JourDepartSemaine, ctx.noPatient, false, 7};
    // A week of several sheets names the one left out.
    const QString piece = ctx.pages > 1 ? QStringLiteral("feuille %1 sur %2").arg(ctx.page).arg(ctx.pages) : QString();
    return imprime(*etat, ctx.nomPatient, ctx.noPatient, &h, piece);
}

// Returns false as soon as any print fails. It returns true otherwise, including when nothing
// prints at all.
bool CommandeSemainier::PrepareSemaine(const QString &nomPatient, TDateTime jourDepart)
{
    db::Dataset &patient = m_dm.ADOpatient;
    const int noPatient = patient.FieldByName(QStringLiteral("NOPATIENT")).asInteger();

    ContexteEcriture c;
    c.presence = PresencePatient(patient);
    // HOR1 to HOR8 fill hor[0] to hor[7].
    for (int i = 1; i <= 8; ++i)
        c.hor[size_t(i - 1)] = patient.FieldByName(QStringLiteral("HOR%1").arg(i)).asInteger();
    auto option = [&](const char *nom) { return formulaire::option(m_dm.ADOmisc, QLatin1String(nom)); };
    c.comptageLitteral = option("COMPTAGELITERAL");
    c.comptage3Quarts = option("COMPTAGE3QUARTS");
    c.nePasImprimerHP = NePasImprimerlesHP;
    c.auBesoinSurAlveole = ImpressionAuBesoinSurAlveole;
    c.queLesHP = QuelesHP;
    c.imprimerPilulierVide = option("IMPRIMERPILULIERVIDE");
    c.casesParPage = CasesParPageModele(m_modele);

    // Stages 1 to 3: the list models keep the organizer lines in the order they were met.
    m_jour.FiltrePatient = FiltrePatient;
    m_jour.Selection = Selection;
    // The counter is reset first, so the warning reflects this week's archives only.
    m_jour.ArchivesIllisibles = 0;
    semaine = m_jour.calcule(noPatient, c.presence, jourDepart, !parListe());
    // Both are reset before ecritSemaine, whose result decides stage 6 and stage 7.
    DemandeSupplement = false;
    Pages = 0;
    if (m_jour.ArchivesIllisibles > 0 && !m_avertiArchives) {
        m_avertiArchives = true;
        prompts->warning(QStringLiteral(
            "Attention, des lignes archivées portent une date d'archivage illisible (colonne du numéro "
            "d'ordonnance) : elles ne sont pas imprimées. Vérifiez les traitements archivés."));
    }

    // Stages 4 and 5.
    ecritSemaine(c);

    // Doses at the patient's extra times go on the supplement sheet only: a
    // workstation that does not print it is told before anything prints, and
    // may print it for this run.
    if (DemandeSupplement && !ImpressionFeuilleSupplement && !m_supplementForce) {
        // A time the line does not give shows as on the supplement sheet ("??").
        QStringList heures;
        // Slots 4 to 7 are the extra dose times. A time used by several lines is listed once, then
        // the list is sorted as text.
        for (const T_distri &e : semaine.tabdis)
            for (int x = 4; x < 8; ++x) {
                const QString h = e.Horaire[size_t(x)].isEmpty() ? HeureMinute(0) : e.Horaire[size_t(x)];
                if (e.Qte[size_t(x)] != 0 && !heures.contains(h))
                    heures << h;
            }
        heures.sort();
        // A yes sets m_supplementForce, which nothing here clears. The question is therefore not
        // asked again and the supplement prints for every later patient of this command.
        if (prompts->yesNo(QStringLiteral("Attention, %1 a des doses à des horaires supplémentaires (%2) : elles ne "
                                          "figurent que sur la feuille supplémentaire, qui n'est pas imprimée sur ce "
                                          "poste.\nImprimer la feuille supplémentaire pour cette impression ?")
                               .arg(nomPatient, heures.join(QStringLiteral(", ")))))
            m_supplementForce = true;
    }

    // Stage 6.
    ContexteFeuille ctx{m_dm, semaine, noPatient, nomPatient, &lignes, m_dib};
    // Pages comes from PagineListe. A week whose lines fill no page prints no sheet, and the loop
    // stops at the first failed sheet.
    if (parListe()) {
        // One sheet per page of compartment lines; none for a week without any.
        ctx.pages = Pages;
        for (int p = 1; p <= Pages; ++p) {
            ctx.page = p;
            if (!imprimeFeuille(ctx))
                return false;
        }
    } else {
        // With 15 slots per page, 31 or more slots hit this case. Returning true keeps the run
        // going for other patients, and the supplement of this week is skipped too.
        if (semaine.NbCases > 2 * c.casesParPage) {
            // The sheet lists two pages of slots (30, or 20 on the customizable
            // sheet): further numbers would stand for no named drug, on the
            // sheet and on its supplement. Nothing of that week prints.
            prompts->warning(QStringLiteral("Attention, le patient a trop de médicaments. Faites le ménage dans les historiques")
                             + QStringLiteral("\n(") + nomPatient + QLatin1Char(')'));
            return true;
        }
        // An empty week prints only when the IMPRIMERPILULIERVIDE option is on.
        const bool vide = semaine.NbCases == 0 && !option("IMPRIMERPILULIERVIDE");
        if (!vide && !imprimeFeuille(ctx))
            return false;
    }

    // Stage 7.
    if (DemandeSupplement && (ImpressionFeuilleSupplement || m_supplementForce)) {
        // The mixed and table models let the printer breathe before their supplement, preview or print.
        if (m_modele == ModeleSemainier::Mixte || m_modele == ModeleSemainier::Tableau
            || m_modele == ModeleSemainier::Personnalisable)
            pause(PauseSupplementMixte);
        // Puts the ADOprint cursor back on its first record, so the supplement reads the print
        // lines from the start.
        m_dm.ADOprint.First();
        ctx.page = 1;
        ctx.pages = 1;
        std::unique_ptr<report::Report> etat = supplement(ctx);
        if (!imprime(*etat, nomPatient, noPatient, nullptr, QStringLiteral("feuille supplémentaire")))
            return false;
        if (parListe()) {
            // Every line of the extra dose times has been through the supplement sheet.
            m_dm.ADOConnection1.exec(
                QStringLiteral("update T_DETAILPRINT set VALIDE = -1 where NODISTRI between 5 and 8"));
            for (LignePrint &row : lignes)
                for (LigneDetailPrint &d : row.Details)
                    if (d.NoDistri >= 5)
                        d.Valide = true;
        }
    }
    return true;
}
