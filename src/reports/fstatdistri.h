#pragma once
// "Statistiques de distribution" (heading "Impression de la liste des
// médicaments distribués"): the period, then the report "Produits
// distribués" or the tab-separated file, opened afterwards with the
// program the desktop associates with it. The computing is statdistri.h's.

#include "platform/ui/champdate.h"
#include "print/common/listecoches.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class TDatamodule1;
class TDataModuleDib;
struct Distribution;

class TFstatDistri : public QDialog {
    Q_OBJECT
public:
    /// liste: the main list's query, order included, and its values.
    TFstatDistri(TDatamodule1 &dm, TDataModuleDib *dib, RequeteListe liste, QWidget *parent = nullptr);

    ui::ChampDate *DateDebut = nullptr;      // "Période de recherche du :"
    ui::ChampDate *DateFin = nullptr;        // "au :"
    QPushButton *BtnExport = nullptr;    // "&Export Excel"
    QPushButton *BtnImprimer = nullptr;  // "&Imprimer"
    QPushButton *BtnFermer = nullptr;    // "Fermer"
    QProgressBar *Progression = nullptr;

    /// "&Export Excel": the file chosen, written whole or not at all, then opened.
    void Exporter();
    /// "&Imprimer": the print dialog, then "Produits distribués".
    void Imprimer();

private:
    /// The period as typed, its end not before its start.
    std::pair<QDate, QDate> periode();
    /// The period checked, then the drugs computed (the progress bar shown meanwhile).
    Distribution calcule();

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    RequeteListe m_liste;
};

/// The save dialog's filter.
inline const QString FiltreFichierDistribution = QStringLiteral("Fichier Excel (*.xls);;Fichier csv (*.csv)");
