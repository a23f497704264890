#pragma once
// The one way a report form is printed: the print dialog (unless the
// command has asked it already), the pages laid out once, then previewed or
// printed. The engine's one rule (textfit.h) fits every text: what does not
// fit even at its floor prints cut at a word with « … » and is named once the
// pages are out; only a text that must stay whole refuses the pages. Whoever
// needs a copy of the printed pages (the PDF copy of a filling plan) takes
// the same laid-out pages from the result, so the copy is the plan that was
// printed.
//
//   TQRlistepatient etat(...);
//   ImprimeEtat(etat);                       // a list, a label, a report
//
//   OptionsImpression o;                     // one sheet of a loop over patients
//   o.dialogue = false;  o.apercu = apercu;  o.attenteMs = TemporisationImprimante;  o.sujet = nom;
//   const SortieImpression s = ImprimeEtat(feuille, o);
//   if (s.resultat == ResultatImpression::Imprime) { history row; writePdf(s.document, ...); }

#include "platform/report/pagemodel.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
namespace report { class Report; }

enum class ResultatImpression {
    Imprime,    // a job was accepted: directly, or from the preview window
    Apercu,     // previewed, and the preview closed without printing
    Annule,     // the print dialog was cancelled: nothing laid out
    Echec,      // refused (a text that does not fit, a printer that refuses): the user was told once
};

struct OptionsImpression {
    /// Shows the print dialog first; false when the command asked it already
    /// (its answer stands: printer, copies, preview).
    bool dialogue = true;
    /// Without the dialog: preview (true) or print, as the command's dialog answered.
    bool apercu = false;
    /// The printer the dialog preselects; empty leaves the last preset.
    QString imprimante;
    /// The printer delay before a direct print, in milliseconds (never before a preview).
    int attenteMs = 0;
    /// Who or what the pages are for ("DUPONT Jean"): named when they are refused.
    QString sujet;
    /// The window the preview belongs to.
    QWidget *parent = nullptr;
    /// How the delay is waited; the default sleeps.
    std::function<void(int ms)> attente;
    /// Pages refused because a text that must stay whole does not fit are
    /// told at once, and the texts printed cut to fit (textfit.h) once the
    /// pages are out, under the form's name (formulaire, else its title); a
    /// run over several residents (EtapeImpression) tells them all at its end
    /// instead.
    bool signaleDebordement = true;
    /// The form's own name ("Etiquettes AVK/Contraceptifs"), which the
    /// messages give; empty: the messages of the filling plans.
    QString formulaire;
};

struct SortieImpression {
    ResultatImpression resultat = ResultatImpression::Annule;
    report::Document document;   // the pages as laid out (empty when cancelled)
    QString debordement;         // refused for a text that does not fit: the French message
    bool imprime() const { return resultat == ResultatImpression::Imprime; }
};

/// Shows the print dialog (through the window seam), preselecting a
/// printer when one is given. True on "Imprimer" or "Aperçu".
bool DemandeImpression(const QString &imprimante = {});

/// Prints or previews a form through the shared print dialog. The shared
/// flag ImpressionFaite says afterwards whether a job was accepted.
SortieImpression ImprimeEtat(report::Report &etat, const OptionsImpression &options = {});

/// The French message of pages refused because a text that must stay whole
/// (a dose, a count, a date: textfit.h) does not fit in its box even at the
/// smallest size its form allows; empty when every text fits or is cut.
/// formulaire: the form's own name, which the message gives (else it speaks
/// of a filling plan).
QString MessageDebordement(const report::Document &document, const QString &sujet,
                           const QString &formulaire = {});

/// The texts of a document printed cut because they do not fit their box
/// even at the smallest size (textfit.h), each whole and once, in page
/// order; empty when none.
QStringList TextesCoupes(const report::Document &document);
/// The same, each as a line of MessageCoupes: "<sujet> : « <whole text> »"
/// (the subject omitted when empty).
QStringList CoupesDuSujet(const report::Document &document, const QString &sujet);
/// The name the messages give a form: `formulaire` when given, else its
/// title, else "Le document".
QString NomDuFormulaire(const report::Report &etat, const QString &formulaire);
/// The French message of a printed form whose texts were cut: its name,
/// then one line per text as given ("<sujet> : « <whole text> »",
/// CoupesDuSujet); empty when the list is.
QString MessageCoupes(const QString &formulaire, const QStringList &coupes);
