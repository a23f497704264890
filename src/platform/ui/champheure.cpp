/*
 * Time line edit built on ChampSaisie, holding hour and minute in m_heure. An invalid QTime means
 * no time, which only a PeutEtreVide box can hold. Typed text goes through prends, which stores it
 * via setTime or returns a French warning. Text the window sets is read by the textChanged
 * handler.
 */
#include "platform/ui/champheure.h"

namespace ui {

ChampHeure::ChampHeure(QWidget *parent, Mode mode) : ChampSaisie(parent), m_mode(mode)
{
    setPlaceholderText(QStringLiteral("hh:mm"));
    setMaxLength(5);
    // An optional box starts with no time.
    if (m_mode == PeutEtreVide)
        m_heure = QTime();
    // Runs before the textChanged connection below, so the first text shown does not go through
    // the handler.
    affiche();
    // A text the window sets (not one being typed) is the box's time when it
    // reads as one.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (isModified())
            return;
        const std::optional<QTime> h = lit(t.trimmed());
        if (h && *h != m_heure) {
            m_heure = *h;
            emit timeChanged(m_heure);
        }
    });
}

void ChampHeure::setTime(const QTime &h)
{
    const QTime avant = m_heure;
    // Seconds are dropped (08:30:45 becomes 08:30). An invalid time empties an optional box and
    // sets a required one to 00:00.
    m_heure = h.isValid() ? QTime(h.hour(), h.minute()) : m_mode == PeutEtreVide ? QTime() : QTime(0, 0);
    affiche();
    if (m_heure != avant)
        emit timeChanged(m_heure);
}

QTime ChampHeure::heureSaisie()
{
    lisSaisie();
    return m_heure;
}

void ChampHeure::affiche()
{
    setText(m_heure.isValid() ? m_heure.toString(QStringLiteral("HH:mm")) : QString());
}

std::optional<QTime> ChampHeure::lit(const QString &texte) const
{
    if (texte.isEmpty()) {
        // Empty reads as "no time" only for an optional box; a required one gets nullopt and
        // prends warns.
        if (m_mode == PeutEtreVide)
            return QTime();
        return std::nullopt;
    }
    // "8:05" as well as "08:05".
    const QTime h = QTime::fromString(texte, QStringLiteral("H:mm"));
    if (!h.isValid())
        return std::nullopt;
    return h;
}

QString ChampHeure::prends(const QString &texte)
{
    if (const std::optional<QTime> h = lit(texte)) {
        setTime(*h);
        return QString();
    }
    // This branch is reached only by a required box, because an optional box accepts an empty
    // text.
    if (texte.isEmpty())
        return QStringLiteral("Indiquez un horaire (hh:mm).");
    return QStringLiteral("L'horaire \"%1\" est incorrect (hh:mm).").arg(texte);
}

} // namespace ui
