/*
 * Prints a laid-out report and builds the messages about texts that do not fit their boxes.
 * ImprimeEtat can ask the print dialog first, runs the report once, and refuses to print when any
 * text overflows its box. It then either opens a preview whose print command sends those same
 * pages to the backend, or waits and prints directly. It sets the global ImpressionFaite and,
 * unless printing failed, warns about texts that were cut and end in "…". MessageDebordement,
 * TextesCoupes, CoupesDuSujet and MessageCoupes build the French messages from the document's
 * overflowing and cut items.
 */
#include "print/common/impression.h"

#include "data/globals.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/printdialog.h"

#include <QThread>

namespace {

QString Abrege(const QString &texte)
{
    // simplified() folds line breaks and runs of spaces into single spaces, so a multi-line text
    // quotes on one line. An 80-character text becomes its first 57 characters plus "...", 60 in
    // all.
    QString t = texte.simplified();
    if (t.size() > 60)
        t = t.left(57) + QStringLiteral("...");
    return t;
}

} // namespace

QString MessageDebordement(const report::Document &document, const QString &sujet, const QString &formulaire)
{
    const std::vector<report::PlacedItem> debordements = document.overflowing();
    if (debordements.empty())
        return {};
    // Only the first overflowing item is quoted, however many there are.
    const QString texte = Abrege(debordements.front().item->text);
    // With a form name the text reads "« Form » de sujet"; an empty sujet drops the " de " part.
    if (!formulaire.isEmpty())
        return QStringLiteral("« %1 »%2 n'est pas imprimé : le texte « %3 » ne tient pas dans sa case, même en petits "
                              "caractères. Réduisez ce texte avant d'imprimer.")
            .arg(formulaire, sujet.isEmpty() ? QString() : QStringLiteral(" de ") + sujet, texte);
    const QString quoi = sujet.isEmpty() ? QStringLiteral("Le document n'est pas imprimé")
                                         : QStringLiteral("La feuille de ") + sujet + QStringLiteral(" n'est pas imprimée");
    return quoi + QStringLiteral(" : le texte « ") + texte
        + QStringLiteral(" » ne tient pas dans sa case, même en petits caractères. Rien ne doit manquer sur une "
                         "feuille de préparation : réduisez ce texte ou répartissez les lignes avant d'imprimer.");
}

QString NomDuFormulaire(const report::Report &etat, const QString &formulaire)
{
    if (!formulaire.isEmpty())
        return formulaire;
    // The name falls back in turn to the given name, the report's title, then "Le document".
    return etat.title.isEmpty() ? QStringLiteral("Le document") : etat.title;
}

QStringList CoupesDuSujet(const report::Document &document, const QString &sujet)
{
    QStringList out;
    for (const QString &t : TextesCoupes(document))
        out << (sujet.isEmpty() ? QString() : sujet + QStringLiteral(" : ")) + QStringLiteral("« ") + t
                + QStringLiteral(" »");
    return out;
}

QStringList TextesCoupes(const report::Document &document)
{
    QStringList out;
    for (const report::PlacedItem &c : document.cut()) {
        // Texts are compared after simplified(), so cuts that differ only in spacing are listed
        // once, in the order they first appear.
        const QString t = c.item->cutFrom.simplified();
        if (!out.contains(t))
            out << t;
    }
    return out;
}

QString MessageCoupes(const QString &formulaire, const QStringList &coupes)
{
    if (coupes.isEmpty())
        return {};
    // The wording picks singular or plural from the list size, which is also the count shown.
    QString m = coupes.size() == 1
        ? QStringLiteral("« %1 » est imprimé, mais ce texte ne tient pas entier dans sa case, même en petits "
                         "caractères : il est coupé à un mot et finit par « … ».").arg(formulaire)
        : QStringLiteral("« %1 » est imprimé, mais ces %2 textes ne tiennent pas entiers dans leur case, même en petits "
                         "caractères : chacun est coupé à un mot et finit par « … ».").arg(formulaire).arg(coupes.size());
    for (const QString &c : coupes)
        m += QStringLiteral("\n- ") + c;
    return m;
}

bool DemandeImpression(const QString &imprimante)
{
    // Without a print dialog, the request counts as refused, and ImprimeEtat returns with nothing
    // printed.
    if (!FprintDialog)
        return false;
    // An empty name leaves the dialog's target printer as it was.
    if (!imprimante.isEmpty())
        FprintDialog->ImprimanteCible = imprimante;
    return ui::ouvre(*FprintDialog) == QDialog::Accepted;
}

SortieImpression ImprimeEtat(report::Report &etat, const OptionsImpression &o)
{
    SortieImpression s;
    // Reset before anything else, so a cancel, an overflow or a failure leaves it false.
    ImpressionFaite = false;
    if (o.dialogue && !DemandeImpression(o.imprimante))
        return s;
    // Whether to preview comes from the dialog when one was shown, else from the options.
    const bool apercu = o.dialogue ? FprintDialog && FprintDialog->apercu() : o.apercu;

    // Laid out once: what is previewed, printed and copied is one set of pages.
    s.document = etat.run();
    s.debordement = MessageDebordement(s.document, o.sujet, o.formulaire);
    // An overflow stops everything before any preview or printing. The result is Echec even when
    // signaleDebordement keeps the error quiet.
    if (!s.debordement.isEmpty()) {
        if (o.signaleDebordement)
            ui::prompts().error(s.debordement);
        s.resultat = ResultatImpression::Echec;
        return s;
    }
    // The settings are computed once and shared by the preview's print command and the direct
    // print.
    const report::PrintSettings reglages = etat.effectivePrintSettings();

    if (apercu) {
        report::PreviewWindow w(s.document, o.parent);
        w.setObjectName(QStringLiteral("Apercu"));
        bool imprime = false;
        // The lambda captures s, reglages, imprime and etat by reference; they outlive it because
        // w is a local of this block.
        w.setPrintCommand([&](QString &erreur) {
            if (!report::printBackend().print(s.document, reglages, erreur))
                return false;
            imprime = true;
            // The hook runs only when the preview actually printed, never on a direct print.
            if (etat.onPrintedFromPreview)
                etat.onPrintedFromPreview();
            return true;
        });
        ui::ouvre(w);
        s.resultat = imprime ? ResultatImpression::Imprime : ResultatImpression::Apercu;
    } else {
        // A given attente callback replaces the sleep. Otherwise attenteMs 500 pauses half a
        // second, and 0 or less prints at once.
        if (o.attente)
            o.attente(o.attenteMs);
        else if (o.attenteMs > 0)
            QThread::msleep(static_cast<unsigned long>(o.attenteMs));
        QString erreur;
        if (report::printBackend().print(s.document, reglages, erreur)) {
            s.resultat = ResultatImpression::Imprime;
        } else {
            // An empty backend error still gets a generic message.
            ui::prompts().error(erreur.isEmpty() ? QStringLiteral("L'impression a échoué.") : erreur);
            s.resultat = ResultatImpression::Echec;
        }
    }
    ImpressionFaite = s.imprime();
    // What was cut to fit is told once the pages are out, named by the form.
    if (o.signaleDebordement && s.resultat != ResultatImpression::Echec) {
        const QString m = MessageCoupes(NomDuFormulaire(etat, o.formulaire), CoupesDuSujet(s.document, o.sujet));
        if (!m.isEmpty())
            ui::prompts().warning(m);
    }
    return s;
}
