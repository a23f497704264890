/*
 * Date line edit built on ChampSaisie. m_date holds the last date read, DateVide() when empty. A
 * text the user types is checked by prends, which either stores it through setDate or returns a
 * French warning. A text the window sets is picked up by the textChanged handler instead. The
 * calendar popup is built on first use and writes back through setDate followed by
 * editingFinished.
 */
#include "platform/ui/champdate.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

namespace ui {

namespace {
const QString FormatBoite = QStringLiteral("dd/MM/yyyy");
}

ChampDate::ChampDate(QWidget *parent, Mode mode) : ChampSaisie(parent), m_date(DateVide()), m_mode(mode)
{
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    setMaxLength(10);
    QAction *bouton = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    bouton->setObjectName(QStringLiteral("BoutonCalendrier"));
    bouton->setToolTip(QStringLiteral("Calendrier"));
    connect(bouton, &QAction::triggered, this, &ChampDate::ouvreCalendrier);
    // A text the window sets (not one being typed, which is read on leaving
    // the box or on Enter) is the box's date when it reads as one.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        // A text being typed has the modified flag set and waits for prends. setText clears that
        // flag, so the text affiche writes comes back here, reads as m_date, and emits nothing.
        if (isModified())
            return;
        const std::optional<QDate> d = lit(t.trimmed());
        if (d && *d != m_date) {
            m_date = *d;
            emit dateChanged(m_date);
        }
    });
}

void ChampDate::setDate(const QDate &d)
{
    const QDate avant = m_date;
    // Anything invalid or on or before 30/12/1899 becomes the empty date.
    m_date = d.isValid() && d > DateVide() ? d : DateVide();
    affiche();
    // The signal fires only on a real change, so an unchanged date is never reported twice.
    if (m_date != avant)
        emit dateChanged(m_date);
}

QDate ChampDate::dateSaisie()
{
    lisSaisie();
    return m_date;
}

void ChampDate::affiche()
{
    setText(vide() ? QString() : m_date.toString(FormatBoite));
}

std::optional<QDate> ChampDate::lit(const QString &texte) const
{
    if (texte.isEmpty()) {
        // A required box refuses an empty text, so prends warns instead of emptying it.
        if (m_mode == Obligatoire)
            return std::nullopt;
        return DateVide();
    }
    rtl::TDateTime lu = 0;
    // The day must come after DateVide(): typing "30/12/1899" is refused rather than silently
    // emptying the box.
    if (rtl::TryStrToDate(texte, lu) && rtl::toDate(lu) > DateVide())
        return rtl::toDate(lu);
    return std::nullopt;
}

QString ChampDate::prends(const QString &texte)
{
    if (const std::optional<QDate> d = lit(texte)) {
        setDate(*d);
        return QString();
    }
    // An empty text gets its own message only in a required box, since an optional one read it as
    // DateVide().
    if (texte.isEmpty())
        return QStringLiteral("Indiquez une date (jj/mm/aaaa).");
    return QStringLiteral("La date \"%1\" est incorrecte (jj/mm/aaaa).").arg(texte);
}

void ChampDate::ouvreCalendrier()
{
    // Built once, with the box as parent, and reused for later openings.
    if (!m_calendrier) {
        m_calendrier = new QCalendarWidget(this);
        m_calendrier->setObjectName(QStringLiteral("Calendrier"));
        m_calendrier->setWindowFlags(Qt::Popup);
        // The empty-date sentinel can never be picked.
        m_calendrier->setMinimumDate(DateVide().addDays(1));
        m_calendrier->setGridVisible(true);
        m_calendrier->setLocale(QLocale(QLocale::French, QLocale::France));
        m_calendrier->setFirstDayOfWeek(Qt::Monday);
        connect(m_calendrier, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            m_calendrier->hide();
            setDate(d);
            setFocus(Qt::PopupFocusReason);
            emit editingFinished();
        });
        // Enter or a double-click in the calendar takes the same path as a click.
        connect(m_calendrier, &QCalendarWidget::activated, m_calendrier, &QCalendarWidget::clicked);
    }
    // A date being typed is read first; an empty box opens on today.
    if (!valide())
        return;
    const QDate montre = vide() ? QDate::currentDate() : m_date;
    m_calendrier->setSelectedDate(montre);
    m_calendrier->setCurrentPage(montre.year(), montre.month());
    // A popup is a top-level window, so the box's bottom-left corner is mapped to screen
    // coordinates.
    m_calendrier->move(mapToGlobal(QPoint(0, height())));
    m_calendrier->show();
    m_calendrier->setFocus(Qt::PopupFocusReason);
}

void ChampDate::keyPressEvent(QKeyEvent *e)
{
    // F4 or Alt+Down opens the calendar and is not passed on to the line edit.
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        ouvreCalendrier();
        return;
    }
    ChampSaisie::keyPressEvent(e);
}

} // namespace ui
