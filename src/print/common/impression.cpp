#include "print/common/impression.h"

#include "data/globals.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/printdialog.h"

#include <QThread>

QString MessageDebordement(const report::Document &document, const QString &sujet)
{
    const std::vector<report::PlacedItem> debordements = document.overflowing();
    if (debordements.empty())
        return {};
    QString texte = debordements.front().item->text.simplified();
    if (texte.size() > 60)
        texte = texte.left(57) + QStringLiteral("...");
    const QString quoi = sujet.isEmpty() ? QStringLiteral("Le document n'est pas imprimé")
                                         : QStringLiteral("La feuille de ") + sujet + QStringLiteral(" n'est pas imprimée");
    return quoi + QStringLiteral(" : le texte « ") + texte
        + QStringLiteral(" » ne tient pas dans sa case, même en petits caractères. Rien ne doit manquer sur une "
                         "feuille de préparation : réduisez ce texte ou répartissez les lignes avant d'imprimer.");
}

bool DemandeImpression(const QString &imprimante)
{
    if (!FprintDialog)
        return false;
    if (!imprimante.isEmpty())
        FprintDialog->ImprimanteCible = imprimante;
    return ui::ouvre(*FprintDialog) == QDialog::Accepted;
}

SortieImpression ImprimeEtat(report::Report &etat, const OptionsImpression &o)
{
    SortieImpression s;
    ImpressionFaite = false;
    if (o.dialogue && !DemandeImpression(o.imprimante))
        return s;
    const bool apercu = o.dialogue ? FprintDialog && FprintDialog->apercu() : o.apercu;

    // Laid out once: what is previewed, printed and copied is one set of pages.
    s.document = etat.run();
    s.debordement = MessageDebordement(s.document, o.sujet);
    if (!s.debordement.isEmpty()) {
        if (o.signaleDebordement)
            ui::prompts().error(s.debordement);
        s.resultat = ResultatImpression::Echec;
        return s;
    }
    const report::PrintSettings reglages = etat.effectivePrintSettings();

    if (apercu) {
        report::PreviewWindow w(s.document, o.parent);
        w.setObjectName(QStringLiteral("Apercu"));
        bool imprime = false;
        w.setPrintCommand([&](QString &erreur) {
            if (!report::printBackend().print(s.document, reglages, erreur))
                return false;
            imprime = true;
            if (etat.onPrintedFromPreview)
                etat.onPrintedFromPreview();
            return true;
        });
        ui::ouvre(w);
        s.resultat = imprime ? ResultatImpression::Imprime : ResultatImpression::Apercu;
    } else {
        if (o.attente)
            o.attente(o.attenteMs);
        else if (o.attenteMs > 0)
            QThread::msleep(static_cast<unsigned long>(o.attenteMs));
        QString erreur;
        if (report::printBackend().print(s.document, reglages, erreur)) {
            s.resultat = ResultatImpression::Imprime;
        } else {
            ui::prompts().error(erreur.isEmpty() ? QStringLiteral("L'impression a échoué.") : erreur);
            s.resultat = ResultatImpression::Echec;
        }
    }
    ImpressionFaite = s.imprime();
    return s;
}
