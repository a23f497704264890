#pragma once
// The print step of one organizer sheet, the same for the weekly, monthly
// and sequential cards: the sheet previewed, or printed after the printer
// delay, through the one print call (the dialog already answered for the
// whole run); once a job is accepted, and only then, the print-history row
// and, when the dossier keeps them, the PDF copy of the pages printed under
// a name no other copy has. A job the printer refuses has been told to the
// user once: the run stops. A sheet refused because a text that must stay
// whole (a dose, a count, a date: textfit.h) does not fit its box is left out
// (no history row, no copy) and the run goes on with the next one; the end of
// the run lists those residents, whose plans are to be redone.
//
//   EtapeImpression etape(dm, QStringLiteral("M"));
//   etape.Apercu = FprintDialog->apercu();
//   HistoriqueFeuille h{nom + " (Mensuel)", debut, noPatient, true, 28};
//   if (!etape.imprime(feuille, nom, noPatient, &h)) return;   // printer refused: stop
//   ...
//   etape.signaleRefus();                                       // the end of the run
//
// A sheet that leaves no history (a supplement) passes no history and gets no copy.
// A resident with several sheets names the one printed (`piece`, "feuille
// supplémentaire"), so that the end of the run says truly what is missing.
//
// Every print run over several residents goes through this step, whether its
// pages are filling plans or not (the reports, the labels, the histories):
// a resident refused never stops the others, and the end of the run names
// every page left out and every text printed cut, once.

#include "print/common/impression.h"

#include "platform/report/pagemodel.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;
class QWidget;
class TDatamodule1;
namespace report { class Report; }
namespace ui { class Prompts; }

/// The history row a printed sheet leaves.
struct HistoriqueFeuille {
    QString nomPatient;          // as T_HISTOIMPRESSION.NOMPATIENT shows it
    rtl::TDateTime jour = 0;     // first day covered
    int noPatient = 0;
    bool mensuel = false;
    int nbJours = 7;
};

/// A name beside the path that no file has yet: the path itself, else
/// "<name>-2.pdf", "<name>-3.pdf"...
QString CheminPdfLibre(const QString &chemin);

class EtapeImpression {
public:
    /// prefixe: the PDF copies' prefix ("S" weekly, "M" monthly, "C" sequential).
    EtapeImpression(TDatamodule1 &dm, QString prefixe);
    ~EtapeImpression();
    EtapeImpression(const EtapeImpression &) = delete;
    EtapeImpression &operator=(const EtapeImpression &) = delete;

    // Choices of the run; defaults are the program's own.
    bool Apercu = false;                    // the print dialog's preview choice
    int AttenteMs = -1;                     // the printer delay; -1: TemporisationImprimante
    ui::Prompts *prompts;
    const rtl::Clock *horloge;
    std::function<void(int ms)> attente;    // how the delay is waited (empty: sleeps)
    QWidget *parent = nullptr;              // the window the previews belong to
    /// A run of many sheets goes on with the next sheet while a copy is
    /// written; the copy before is done (and its failure told) when the next
    /// one starts, the last by termine(). Off: each copy is done when imprime
    /// returns.
    bool CopiesEnFond = false;
    /// The form's own name ("Etiquettes hors piluliers"), which the end
    /// messages give; empty: a filling plan's sheets.
    QString formulaire;
    /// The first line of the message told when a copy cannot be written.
    QString messageCopie = QStringLiteral("Le semainier est imprimé, mais sa copie PDF n'a pas pu être enregistrée.");

    /// The step for one sheet. False when the printer refused the job (told
    /// once): the run should stop. A sheet with a text that must stay whole
    /// and does not fit is left out and kept in Refusees: true, the run goes
    /// on. With a history, an accepted job leaves its row and, when
    /// T_MISC.EXPORTPDFACTIF, its PDF copy (numbered by noPatient). `piece`:
    /// which of the resident's sheets this is, when he has several
    /// ("feuille supplémentaire"); empty: his sheet.
    bool imprime(report::Report &etat, const QString &sujet, int noPatient,
                 const HistoriqueFeuille *historique, const QString &piece = {});
    /// Waits for the copy still being written, if any, and tells its failure.
    void termine();
    /// The end of the run: one message listing the sheets left out, if any,
    /// then one listing the texts printed cut to fit (textfit.h).
    void signaleRefus();
    /// The French message of the sheets left out; empty when none.
    QString messageRefus() const;
    /// The French message of the texts printed cut; empty when none.
    QString messageCoupes() const;

    // Of the last step.
    SortieImpression derniere;
    // Of the run.
    int FeuillesImprimees = 0;       // history rows written
    QString NomFichierPdf;           // the last PDF copy written
    report::Document DocumentCopie;  // the pages of that copy: the pages printed
    QStringList FichiersPdf;         // every PDF copy of the run
    QStringList Refusees;            // the residents a sheet of whom was left out, in run order, once each
    /// Each sheet left out, in run order: whose, which (empty: his sheet),
    /// and the first text that did not fit.
    struct Omission {
        QString sujet, piece, texte;
    };
    std::vector<Omission> Omissions;
    QStringList Servis;              // the residents a sheet of whom was printed or previewed, once each
    QStringList Coupes;              // "<resident> : « whole text »" of each text printed cut, once each

private:
    /// A PDF copy being written on the step's own thread. Waited for when it
    /// goes out of scope, so the pages it reads outlive it whatever happens.
    struct CopieEnCours {
        const report::Document *document = nullptr;
        std::shared_ptr<report::Document> garde;   // its own pages, when written in the background
        QString chemin;
        QString erreur;                 // known before writing: nothing is started
        std::future<QString> fin;       // the writer's error, empty when written
        CopieEnCours() = default;
        CopieEnCours(CopieEnCours &&) = default;
        CopieEnCours &operator=(CopieEnCours &&) = default;
        ~CopieEnCours();
    };
    CopieEnCours lanceCopie(const report::Document &document, int noPatient);
    void termineCopie(CopieEnCours &copie);

    TDatamodule1 &m_dm;
    QString m_prefixe;
    std::unique_ptr<QThreadPool> m_copies;   // one thread, kept for the run
    std::optional<CopieEnCours> m_enCours;   // the copy written while the run goes on
};
