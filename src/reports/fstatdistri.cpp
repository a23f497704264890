/*
 * Window that takes a period and produces the list of distributed drugs, either as a file or as a
 * printed report. Both actions go through calcule, which checks the period with periode, runs
 * CalculeDistribution over the main list's query while driving the progress bar, and stores the
 * result with EcritListeMedoc. Exporter writes the lines to the chosen file and opens it. Imprimer
 * asks the print dialog first, then prints TQRstatDistri. A finished action closes the window with
 * accept.
 */
#include "reports/fstatdistri.h"

#include "data/preferences.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"
#include "reports/statdistri.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TFstatDistri::TFstatDistri(TDatamodule1 &dm, TDataModuleDib *dib, RequeteListe liste, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib), m_liste(std::move(liste))
{
    setObjectName(QStringLiteral("TFstatDistri"));
    setWindowTitle(QStringLiteral("Statistiques de distribution"));
    const rtl::TDateTime aujourdhui = rtl::clock().today();
    auto *racine = new QVBoxLayout(this);
    auto *entete = new QLabel(QStringLiteral("Impression de la liste des médicaments distribués"), this);
    QFont f = entete->font();
    f.setPointSize(13);
    f.setBold(true);
    entete->setFont(f);
    racine->addWidget(entete);
    auto *dates = new QGridLayout;
    auto boiteDate = [this](rtl::TDateTime j) {
        auto *d = new ui::ChampDate(this, ui::ChampDate::Obligatoire);
        d->setDate(rtl::toDate(j));
        return d;
    };
    dates->addWidget(new QLabel(QStringLiteral("Période de recherche du :"), this), 0, 0);
    // The default period runs from 30 days before today up to today.
    DateDebut = boiteDate(aujourdhui - 30);
    dates->addWidget(DateDebut, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("au :"), this), 0, 2);
    DateFin = boiteDate(aujourdhui);
    dates->addWidget(DateFin, 0, 3);
    racine->addLayout(dates);
    Progression = new QProgressBar(this);
    Progression->hide();
    racine->addWidget(Progression);
    auto *bas = new QHBoxLayout;
    BtnExport = new QPushButton(QStringLiteral("&Export Excel"), this);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bas->addWidget(BtnExport);
    bas->addStretch();
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnFermer);
    racine->addLayout(bas);

    connect(BtnExport, &QPushButton::clicked, this, [this] { ui::execute([this] { Exporter(); }); });
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

std::pair<QDate, QDate> TFstatDistri::periode()
{
    const QDate debut = DateDebut->dateSaisie(), fin = DateFin->dateSaisie();
    // Throwing here stops the action before anything is computed, written or printed.
    if (fin < debut)
        throw std::runtime_error("La date de fin de la période précède sa date de début.");
    return {debut, fin};
}

Distribution TFstatDistri::calcule()
{
    const auto [debut, fin] = periode();
    Progression->show();
    // The bar is hidden in the destructor, so it is hidden whichever way calcule leaves, including
    // an exception from CalculeDistribution.
    struct Cache {
        QProgressBar *b;
        ~Cache() { b->hide(); }
    } cache{Progression};
    Distribution d = CalculeDistribution(m_dm, m_dib, m_liste, rtl::fromDate(debut), rtl::fromDate(fin),
                                         [this](int fait, int total) {
                                             // The upper bound is kept at 1 or more, because a 0
                                             // to 0 range would switch the bar to its busy state.
                                             // processEvents repaints the bar without letting
                                             // clicks through during the run.
                                             Progression->setRange(0, std::max(total, 1));
                                             Progression->setValue(fait);
                                             QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                         });
    EcritListeMedoc(m_dm, d);
    return d;
}

void TFstatDistri::Exporter()
{
    std::optional<QString> chemin =
        ui::fileDialogs().saveFile(QStringLiteral("Enregistrer la liste des médicaments distribués"), QString(),
                                   FiltreFichierDistribution);
    // Cancelling the save dialog, or giving an empty name, closes the window without computing
    // anything.
    if (!chemin || chemin->isEmpty()) {
        reject();
        return;
    }
    QString fichier = *chemin;
    // A name with no extension gets ".xls", matching the first filter. For example, "liste"
    // becomes "liste.xls".
    if (QFileInfo(fichier).suffix().isEmpty())
        fichier += QStringLiteral(".xls");
    const Distribution d = calcule();
    // Whole or not at all: the message, and the window stays open.
    EcritFichierDistribution(fichier, LignesFichierDistribution(d, DateDebut->text(), DateFin->text()));
    ui::prompts().information(QStringLiteral("Traitement terminé"));
    ui::opener().open(fichier);
    accept();
}

void TFstatDistri::Imprimer()
{
    // The period is checked before the print dialog, so a reversed period is reported without the
    // dialog ever being asked.
    periode();
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    const Distribution d = calcule();
    TQRstatDistri etat(d, DateDebut->text(), DateFin->text());
    OptionsImpression o;
    // The print dialog has already been answered by DemandeImpression. Only its preview choice
    // carries over, and false is used when FprintDialog is absent.
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = this;
    ImprimeEtat(etat, o);
    accept();
}
