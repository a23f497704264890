#include "print/common/etapeimpression.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/report/painter.h"
#include "platform/ui/prompts.h"
#include "print/common/formulaire.h"
#include "print/common/historique.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <optional>

QString CheminPdfLibre(const QString &chemin)
{
    if (!QFileInfo::exists(chemin))
        return chemin;
    const QFileInfo fi(chemin);
    const QString base = fi.dir().filePath(fi.completeBaseName());
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString essai = base + QLatin1Char('-') + QString::number(n) + ext;
        if (!QFileInfo::exists(essai))
            return essai;
    }
}

EtapeImpression::EtapeImpression(TDatamodule1 &dm, QString prefixe)
    : prompts(&ui::prompts()), horloge(&rtl::clock()), m_dm(dm), m_prefixe(std::move(prefixe))
{
}

EtapeImpression::~EtapeImpression()
{
    // Nothing is left being written; a caller that did not end its run
    // still hears of a copy that failed.
    try {
        termine();
    } catch (...) {
    }
}

EtapeImpression::CopieEnCours::~CopieEnCours()
{
    if (fin.valid())
        fin.wait();
}

bool EtapeImpression::imprime(report::Report &etat, const QString &sujet, int noPatient,
                              const HistoriqueFeuille *historique, const QString &piece)
{
    ImpressionFaite = false;
    OptionsImpression o;
    o.dialogue = false;   // asked once for the whole run
    o.apercu = Apercu;
    o.attenteMs = AttenteMs >= 0 ? AttenteMs : int(TemporisationImprimante);
    o.attente = attente;
    o.parent = parent;
    o.sujet = sujet;
    o.signaleDebordement = false;
    derniere = ImprimeEtat(etat, o);
    if (!derniere.debordement.isEmpty()) {
        // Left out: nothing of it printed, no row, no copy; told at the end of the run.
        const bool dejaDit = std::any_of(Omissions.begin(), Omissions.end(), [&](const Omission &o) {
            return o.sujet == sujet && o.piece == piece;
        });
        if (!dejaDit) {
            QString texte = derniere.document.overflowing().front().item->text.simplified();
            if (texte.size() > 60)
                texte = texte.left(57) + QStringLiteral("...");
            Omissions.push_back({sujet, piece, texte});
        }
        if (!Refusees.contains(sujet))
            Refusees << sujet;
        return true;
    }
    if (derniere.resultat == ResultatImpression::Echec)
        return false;
    if (!Servis.contains(sujet))
        Servis << sujet;
    for (const QString &t : TextesCoupes(derniere.document)) {
        const QString c = sujet + QStringLiteral(" : « ") + t + QStringLiteral(" »");
        if (!Coupes.contains(c))
            Coupes << c;
    }
    if (derniere.imprime() && historique) {
        // The copy is written on the step's thread while the history row is
        // committed: both wait on the disk at once. The row is committed
        // whatever becomes of the copy. The previous sheet's copy is done
        // first, so its name is taken before this one is chosen; in a run
        // this copy is done when the next one starts, else before returning.
        termine();
        std::optional<CopieEnCours> copie;
        if (formulaire::option(m_dm.ADOmisc, QStringLiteral("EXPORTPDFACTIF")))
            copie.emplace(lanceCopie(derniere.document, noPatient));
        AjoutHistoriquePourLivraison(m_dm, historique->nomPatient, historique->jour, historique->noPatient,
                                     historique->mensuel, historique->nbJours, *horloge);
        ++FeuillesImprimees;
        if (copie && CopiesEnFond && copie->fin.valid())
            m_enCours = std::move(copie);
        else if (copie)
            termineCopie(*copie);
    }
    return true;
}

QString EtapeImpression::messageRefus() const
{
    if (Omissions.empty())
        return {};
    const int n = int(Refusees.size());
    // Nothing of them printed: "the sheet(s) of these residents"; a resident
    // of whom other sheets printed: "some sheets", each named on its line.
    const bool aucunServi = std::none_of(Refusees.begin(), Refusees.end(), [this](const QString &r) {
        return Servis.contains(r);
    });
    const bool une = n == 1 && Omissions.size() == 1;
    QString m;
    if (!formulaire.isEmpty()) {
        if (!aucunServi)
            m = n == 1 ? QStringLiteral("Des pages « %1 » de ce patient ne sont pas imprimées").arg(formulaire)
                       : QStringLiteral("Des pages « %1 » de ces %2 patients ne sont pas imprimées").arg(formulaire).arg(n);
        else if (n == 1)
            m = une ? QStringLiteral("La page « %1 » de ce patient n'est pas imprimée").arg(formulaire)
                    : QStringLiteral("Les pages « %1 » de ce patient ne sont pas imprimées").arg(formulaire);
        else
            m = QStringLiteral("Les pages « %1 » de ces %2 patients ne sont pas imprimées").arg(formulaire).arg(n);
        m += QStringLiteral(" : un texte ne tient pas dans sa case, même en petits caractères. Réduisez ce texte, "
                            "puis imprimez à nouveau.");
    } else {
        if (!aucunServi)
            m = n == 1 ? QStringLiteral("Des feuilles de ce patient ne sont pas imprimées")
                       : QStringLiteral("Des feuilles de ces %1 patients ne sont pas imprimées").arg(n);
        else if (n == 1)
            m = une ? QStringLiteral("La feuille de ce patient n'est pas imprimée")
                    : QStringLiteral("Les feuilles de ce patient ne sont pas imprimées");
        else
            m = QStringLiteral("Les feuilles de ces %1 patients ne sont pas imprimées").arg(n);
        m += QStringLiteral(" : un texte ne tient pas dans sa case, même en petits caractères. Rien ne doit manquer "
                            "sur une feuille de préparation : réduisez ce texte ou répartissez les lignes, puis "
                            "imprimez à nouveau leur plan.");
    }
    for (const Omission &o : Omissions)
        m += QStringLiteral("\n- ") + o.sujet + (o.piece.isEmpty() ? QString() : QStringLiteral(", ") + o.piece)
            + QStringLiteral(" : « ") + o.texte + QStringLiteral(" »");
    return m;
}

QString EtapeImpression::messageCoupes() const
{
    return MessageCoupes(formulaire.isEmpty() ? QStringLiteral("Feuille de préparation") : formulaire, Coupes);
}

void EtapeImpression::signaleRefus()
{
    const QString m = messageRefus();
    if (!m.isEmpty())
        prompts->error(m);
    const QString c = messageCoupes();
    if (!c.isEmpty())
        prompts->warning(c);
}

EtapeImpression::CopieEnCours EtapeImpression::lanceCopie(const report::Document &document, int noPatient)
{
    // The copy is the sheet that was printed: the same pages, under a name no
    // other copy has.
    CopieEnCours copie;
    copie.document = &document;
    copie.chemin = CheminPdfLibre(CheminArchivePdf(m_prefixe, noPatient, *horloge));
    const QString dossier = QFileInfo(copie.chemin).absolutePath();
    if (!QDir().mkpath(dossier)) {
        copie.erreur = QStringLiteral("Impossible de créer le dossier « %1 ».").arg(dossier);
        return copie;
    }
    if (!m_copies) {
        // One thread for the whole run: its fonts are loaded once.
        m_copies = std::make_unique<QThreadPool>();
        m_copies->setMaxThreadCount(1);
        m_copies->setExpiryTimeout(-1);
    }
    if (CopiesEnFond) {
        // The run lays the next sheet out over these pages meanwhile.
        copie.garde = std::make_shared<report::Document>(document);
        copie.document = copie.garde.get();
    }
    auto promesse = std::make_shared<std::promise<QString>>();
    copie.fin = promesse->get_future();
    m_copies->start([promesse, pages = copie.document, garde = copie.garde, chemin = copie.chemin] {
        const report::Document &document = *pages;
        try {
            QString erreur;
            if (report::writePdf(document, chemin, &erreur))
                promesse->set_value(QString());
            else
                promesse->set_value(erreur.isEmpty() ? QStringLiteral("Erreur d'écriture de « %1 ».").arg(chemin)
                                                     : erreur);
        } catch (...) {
            promesse->set_exception(std::current_exception());
        }
    });
    return copie;
}

void EtapeImpression::termine()
{
    if (!m_enCours)
        return;
    CopieEnCours copie = std::move(*m_enCours);
    m_enCours.reset();
    termineCopie(copie);
}

void EtapeImpression::termineCopie(CopieEnCours &copie)
{
    // A copy that cannot be written is told; the printed sheet and its
    // history row stay.
    QString erreur = copie.erreur;
    if (copie.fin.valid())
        erreur = copie.fin.get();
    if (erreur.isEmpty()) {
        NomFichierPdf = copie.chemin;
        // The pages kept for the background copy are written: they are taken, not copied again.
        DocumentCopie = copie.garde ? std::move(*copie.garde) : *copie.document;
        FichiersPdf << copie.chemin;
        return;
    }
    prompts->error(messageCopie + QLatin1Char('\n') + erreur);
}
