#pragma once
// "Purge": deletes the archived prescribed lines that ended on or before a
// chosen date, and the print-history rows printed on or before it, to keep
// the dossier small and quick. Current lines and lines without an end date
// are never touched. The date must be at least sixteen days back and the
// pharmacist confirms by typing "OUI"; both deletions run in one transaction.
//
//   if (!DroitModification) beep; else { TFpurge w(*Datamodule1, this); ui::ouvre(w); }

#include "platform/ui/champdate.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class TDatamodule1;

/// The purge, without its window.
class Purge {
public:
    explicit Purge(TDatamodule1 &dm) : m_dm(dm) {}

    /// The date offered when the window opens: today − 62.
    static rtl::TDateTime DateProposee(rtl::TDateTime aujourdhui);
    /// Why the purge may not run ("Date trop proche. Purge impossible", "Il
    /// faut confirmer par OUI"), or nothing when it may.
    static std::optional<QString> Refus(rtl::TDateTime date, const QString &confirmation, rtl::TDateTime aujourdhui);

    /// Deletes, in one transaction, the archived lines (non-empty NUMEROORDO)
    /// whose DATEFIN is set and on or before `date`, then the history rows
    /// printed on or before it; the shared prescribed-line cursor is read
    /// again. Returns the number of prescribed lines deleted. Throws (nothing
    /// deleted) on failure.
    qint64 Execute(rtl::TDateTime date);

    /// "La purge est terminée avec N suppressions".
    static QString MessageFin(qint64 suppressions);

private:
    TDatamodule1 &m_dm;
};

class TFpurge : public QDialog {
    Q_OBJECT
public:
    explicit TFpurge(TDatamodule1 &dm, QWidget *parent = nullptr);

    Purge travail;

    ui::ChampDate *Jvd1 = nullptr;
    QLineEdit *Eouinon = nullptr;
    QPushButton *BtnPurger = nullptr;
    QPushButton *BtnAnnuler = nullptr;

    /// "&Purger": the checks, the purge, its count; the window closes once done.
    void PurgerClick();
};
