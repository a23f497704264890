#pragma once
// The date box that may be left empty (no date).
//
// The user types the date as he reads it, "15/06/2026" (or "1/6/2026",
// "15/06/26"), or picks it from the calendar under the box's button, which
// opens on the box's date or, for an empty box, on today. What he typed is
// read when he leaves the box or presses Enter: a text that is not a date is
// told (a French warning) and the box goes back to its date; Enter on such a
// text is kept by the box, so the window's default button does not run on a
// date the user did not give.
//
//   auto *d = new ui::ChampDate(parent);
//   d->setDate(QDate());              // empty
//   if (d->vide()) ...; else lis(d->date());

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace ui {

class ChampDate : public QLineEdit {
    Q_OBJECT
public:
    explicit ChampDate(QWidget *parent = nullptr);

    /// The date the box holds; DateVide() when it is empty.
    QDate date() const { return m_date; }
    /// An invalid date or DateVide() (or earlier) empties the box.
    void setDate(const QDate &d);
    bool vide() const { return !m_date.isValid() || m_date <= DateVide(); }
    /// What an empty box reads: 30/12/1899, day 0 of the stored dates.
    static QDate DateVide() { return QDate(1899, 12, 30); }
    /// As the boxes read dates elsewhere: empty is no date.
    QDate minimumDate() const { return DateVide(); }

    /// Reads what was typed: true when the box holds it (a date, or nothing);
    /// otherwise the user is told and the box shows its date again.
    bool valide();

    /// The calendar under the box's button, shown on the box's date or today.
    void ouvreCalendrier();
    QCalendarWidget *calendrier() const { return m_calendrier; }

signals:
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void affiche();

    QDate m_date;
    QCalendarWidget *m_calendrier = nullptr;
};

} // namespace ui
