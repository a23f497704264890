#pragma once
// The time box of every window where a time of day is typed ("8:05",
// "14:30"): read when the user leaves the box or presses Enter (see
// ChampSaisie); a text that is not a time is told and the box shows its time
// again. A box must hold a time (the preferences' time slots: 00:00 at
// first), or may be left empty (no time: the treatment line's extra dose
// times). A text the window sets itself (setText) is the box's time when it
// reads as one.
//
//   auto *h = new ui::ChampHeure(parent);
//   h->setTime(QTime(8, 0));
//   connect(h, &ui::ChampHeure::timeChanged, ...);

#include "platform/ui/champsaisie.h"

#include <QTime>

#include <optional>

namespace ui {

class ChampHeure : public ChampSaisie {
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged USER true)
public:
    enum Mode { Obligatoire, PeutEtreVide };
    explicit ChampHeure(QWidget *parent = nullptr, Mode mode = Obligatoire);

    /// The time the box holds (as last read), to the minute; an invalid
    /// time when the box is empty.
    QTime time() const { return m_heure; }
    bool vide() const { return !m_heure.isValid(); }
    /// For a command about to use the time: what was typed is read first; a
    /// text that is not a time throws its French reason.
    QTime heureSaisie();
    /// Seconds are dropped; an invalid time empties a box that may be empty,
    /// else it is 00:00.
    void setTime(const QTime &h);

signals:
    void timeChanged(const QTime &heure);

protected:
    QString prends(const QString &texte) override;
    void affiche() override;

private:
    /// The time a text reads as (an invalid time for an empty box that may
    /// be empty); nothing when it is not one.
    std::optional<QTime> lit(const QString &texte) const;

    QTime m_heure{0, 0};
    Mode m_mode;
};

} // namespace ui
