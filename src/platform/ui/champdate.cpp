#include "platform/ui/champdate.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

namespace ui {

namespace {
const QString FormatBoite = QStringLiteral("dd/MM/yyyy");
}

ChampDate::ChampDate(QWidget *parent) : QLineEdit(parent), m_date(DateVide())
{
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    setMaxLength(10);
    QAction *bouton = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    bouton->setObjectName(QStringLiteral("BoutonCalendrier"));
    bouton->setToolTip(QStringLiteral("Calendrier"));
    connect(bouton, &QAction::triggered, this, &ChampDate::ouvreCalendrier);
}

void ChampDate::setDate(const QDate &d)
{
    const QDate avant = m_date;
    m_date = d.isValid() && d > DateVide() ? d : DateVide();
    affiche();
    if (m_date != avant)
        emit dateChanged(m_date);
}

void ChampDate::affiche()
{
    setText(vide() ? QString() : m_date.toString(FormatBoite));
}

bool ChampDate::valide()
{
    const QString texte = text().trimmed();
    if (texte.isEmpty()) {
        setDate(QDate());
        return true;
    }
    rtl::TDateTime lu = 0;
    if (rtl::TryStrToDate(texte, lu) && rtl::toDate(lu) > DateVide()) {
        setDate(rtl::toDate(lu));
        return true;
    }
    // Never dropped in silence: the box shows its date again (before the
    // message takes the focus from it), and the user is told.
    affiche();
    ui::prompts().warning(QStringLiteral("La date \"%1\" est incorrecte (jj/mm/aaaa).").arg(texte));
    return false;
}

void ChampDate::ouvreCalendrier()
{
    if (!m_calendrier) {
        m_calendrier = new QCalendarWidget(this);
        m_calendrier->setObjectName(QStringLiteral("Calendrier"));
        m_calendrier->setWindowFlags(Qt::Popup);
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
        connect(m_calendrier, &QCalendarWidget::activated, m_calendrier, &QCalendarWidget::clicked);
    }
    // A date being typed is read first; an empty box opens on today.
    if (!valide())
        return;
    const QDate montre = vide() ? QDate::currentDate() : m_date;
    m_calendrier->setSelectedDate(montre);
    m_calendrier->setCurrentPage(montre.year(), montre.month());
    m_calendrier->move(mapToGlobal(QPoint(0, height())));
    m_calendrier->show();
    m_calendrier->setFocus(Qt::PopupFocusReason);
}

void ChampDate::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A text that is not a date keeps Enter: the window's default button
        // does not run without the date the user meant.
        if (!valide()) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_F4:
        ouvreCalendrier();
        return;
    case Qt::Key_Down:
        if (e->modifiers() & Qt::AltModifier) {
            ouvreCalendrier();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(e);
}

void ChampDate::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // The calendar taking the focus is not leaving the box.
    if (e->reason() != Qt::PopupFocusReason)
        valide();
}

} // namespace ui
