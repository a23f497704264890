#pragma once
// The date box of every window where a date is typed.
//
// The user types the date as he reads it, "15/06/2026" (or "1/6/2026",
// "15/06/26"), or picks it from the calendar under the box's button (F4 or
// Alt+Down), which opens on the box's date or, for an empty box, on today.
// What he typed is read when he leaves the box or presses Enter (see
// ChampSaisie): a text that is not a date is told (a French warning) and the
// box goes back to its date; Enter only reads the date and never reaches the
// window's default button.
//
// A window may also set the box's text itself (setText), as the treatment
// window does: a text set so is the box's date when it reads as one.
//
// A box may be left empty (no date: the study record, "Gestion des
// ordonnances", the treatment line), or must always hold a date (the print windows' start date,
// the periods of the lists and exports): there an emptied box is told and
// gets its date back.
//
//   auto *d = new ui::ChampDate(parent);
//   d->setDate(QDate());              // empty
//   if (d->vide()) ...; else lis(d->date());
//
//   auto *debut = new ui::ChampDate(parent, ui::ChampDate::Obligatoire);
//   travail.JvDate = rtl::fromDate(debut->dateSaisie());   // in a command: what is typed, or its reason

#include "platform/ui/champsaisie.h"

#include <QDate>

#include <optional>

class QCalendarWidget;

namespace ui {

class ChampDate : public ChampSaisie {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    enum Mode { PeutEtreVide, Obligatoire };
    explicit ChampDate(QWidget *parent = nullptr, Mode mode = PeutEtreVide);

    /// The date the box holds (as last read); DateVide() when it is empty.
    QDate date() const { return m_date; }
    /// For a command about to use the date: what was typed is read first; a
    /// text that is not a date throws its French reason (ChampSaisie::lisSaisie).
    QDate dateSaisie();
    /// An invalid date or DateVide() (or earlier) empties the box.
    void setDate(const QDate &d);
    bool vide() const { return !m_date.isValid() || m_date <= DateVide(); }
    Mode mode() const { return m_mode; }
    /// What an empty box reads: 30/12/1899, day 0 of the stored dates.
    static QDate DateVide() { return QDate(1899, 12, 30); }
    /// As the boxes read dates elsewhere: empty is no date.
    QDate minimumDate() const { return DateVide(); }

    /// The calendar under the box's button, shown on the box's date or today.
    void ouvreCalendrier();
    QCalendarWidget *calendrier() const { return m_calendrier; }

signals:
    void dateChanged(const QDate &date);

protected:
    QString prends(const QString &texte) override;
    void affiche() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    /// The date a text reads as; nothing when it is not one.
    std::optional<QDate> lit(const QString &texte) const;

    QDate m_date;
    Mode m_mode;
    QCalendarWidget *m_calendrier = nullptr;
};

} // namespace ui
