#pragma once
// The print command of a weekly model: for one patient and one week, the
// day computation, the model's staging (semainiernumero.h, semainierliste.h),
// then the print step: the sheet previewed or printed, the print history row
// and the PDF copy once the job was accepted, and the supplement sheet of the
// extra dose times.
//
//   CommandeSemainier cmd(*Datamodule1, DataModuleDib, ModeleSemainier::Mixte);
//   cmd.Apercu = FprintDialog->apercu();
//   Datamodule1->ADOpatient.Locate("NOPATIENT", no);
//   cmd.PrepareSemaine(texteListe, lundi);
//
// The sheet and the supplement are made by factories (FabriqueFeuille): the
// forms plug in there; they read the staging rows from T_PRINT ordered by
// NUMERO, and the week's tables and the staged rows (with their compartment
// lines) from the context.

#include "print/common/etapeimpression.h"
#include "print/common/impression.h"
#include "print/weekly/semainiernumero.h"

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

namespace report { class Report; }
namespace ui { class Prompts; }

/// One print command of a weekly model: state kept from one patient and
/// week to the next.
class CommandeSemainier {
public:
    CommandeSemainier(TDatamodule1 &dm, TDataModuleDib *dib, ModeleSemainier modele = ModeleSemainier::Numero);
    ~CommandeSemainier();

    ModeleSemainier modele() const { return m_modele; }

    // Choices of the command.
    bool Apercu = false;           // the print dialog's preview choice
    bool CopiesEnFond = false;     // a run: the next sheet goes on while a copy is written (termine() ends it)
    int FiltrePatient = 0;
    SelectionLignes Selection;

    // What the command talks to; defaults are the program's own.
    ui::Prompts *prompts;
    const rtl::Clock *horloge;
    std::function<void(int ms)> attente;   // the printer delay and pauses (empty: sleeps)
    FabriqueFeuille feuille;               // TQRSEMAINE, TQRmixte, or TQRSEMAINELISTE for one page
    FabriqueFeuille supplement;            // TQRsupplement, or TQRSEMAINELISTE in supplement mode

    /// One patient (positioned on the shared patient cursor) and one week.
    /// False when a print job was refused: the command should stop.
    bool PrepareSemaine(const QString &nomPatient, rtl::TDateTime jourDepart);

    // State of the last week computed.
    SemaineCalculee semaine;
    std::vector<LignePrint> lignes;
    bool DemandeSupplement = false;
    int Pages = 0;                   // the list model: sheets of the week
    QString NomFichierPdf;           // the last PDF copy written
    report::Document DocumentCopie;  // the pages of that copy: the pages printed
    QStringList FichiersPdf;         // every PDF copy of the command
    int FeuillesImprimees = 0;       // sheets recorded in the history
    QStringList Refusees;            // residents a sheet of whom was left out (a text that must stay whole does not fit)

    /// Waits for the copy still being written, if any: the state above is then the run's whole.
    void termine();
    /// The end of the command: one message listing the sheets left out, if any.
    void signaleRefus() { m_etape.signaleRefus(); }

private:
    /// Stages 4 and 5 of the model.
    void ecritSemaine(const ContexteEcriture &c);
    /// The print step of one sheet: previewed or printed; once a job is
    /// accepted, its history row and its PDF copy. False when it was refused.
    bool imprimeFeuille(const ContexteFeuille &ctx);
    /// The print step with the command's choices; a supplement passes no
    /// history. `piece`: which of the patient's sheets of the week, when he
    /// has several (EtapeImpression::imprime).
    bool imprime(report::Report &etat, const QString &nomPatient, int noPatient, const HistoriqueFeuille *h,
                 const QString &piece = {});
    void pause(int ms);
    void verifieMiseEnPage(report::Report &etat);

    /// The list and lab models: compartments listing their lines by name, a sheet per page.
    bool parListe() const { return m_modele == ModeleSemainier::Liste || m_modele == ModeleSemainier::Biogaran; }

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    ModeleSemainier m_modele;
    JourSemainier m_jour;
    EtapeImpression m_etape;
    bool m_avertiArchives = false;
    bool m_supplementForce = false;   // the supplement accepted for this run on a workstation without it
    bool m_avertiPage = false;
};

/// The name the command had when it printed the by-number model only.
using SemainierNumero = CommandeSemainier;
