#pragma once
// "Liste des évènements": the dossier's audit trail (T_trace) over a period,
// newest first, in a grid, and printed as the list "Evenements". The window
// reads the trail through a query of its own: the data module's shared one is
// reopened on today by every audit line written meanwhile.
//
//   TFlistEvenement w(*Datamodule1, this);
//   ui::ouvre(w);

#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "print/common/impression.h"

#include <QDialog>

#include <memory>

class QAction;
class QDateEdit;
class QPushButton;
class QTableView;
class TDatamodule1;
namespace db { class DatasetModel; }

/// The printed list: title "Evenements" and the period, the column headers,
/// one line per event (date and time, text, user), "Page N" and the date at
/// the foot. Reports group with two-sided printing.
class TQRListeEven : public report::Report {
public:
    /// Prints the rows of `trace` as they stand (the window's query); the
    /// period's texts are those of the window's two dates.
    TQRListeEven(db::Dataset &trace, const QString &du, const QString &au);
    ~TQRListeEven() override;

    report::Label *QRtitre = nullptr;
    report::Label *QRperiode = nullptr;

private:
    report::DatasetRows m_rows;
};

class TFlistEvenement : public QDialog {
    Q_OBJECT
public:
    TFlistEvenement(TDatamodule1 &dm, QWidget *parent = nullptr);
    ~TFlistEvenement() override;

    /// The trail of the period (:d1, :d2), the shared query's text.
    db::Dataset Qtrace;
    db::DatasetModel *Modele = nullptr;

    QAction *ActFermer = nullptr;
    QAction *ActPremier = nullptr;
    QAction *ActPrecedent = nullptr;
    QAction *ActSuivant = nullptr;
    QAction *ActDernier = nullptr;
    QAction *ActImprimer = nullptr;
    QDateEdit *Jvdate1 = nullptr;
    QDateEdit *Jvdate2 = nullptr;
    QPushButton *BtnAfficher = nullptr;
    QTableView *Grille = nullptr;

    /// "&Afficher": the query opened again on the two dates.
    void Afficher();
    /// "Imprimer la liste": the print dialog, then the list previewed or printed.
    SortieImpression Imprimer();

    /// The two dates as the report's period names them.
    QString TexteDu() const;
    QString TexteAu() const;

private:
    void Deplace(int ligne);
};
