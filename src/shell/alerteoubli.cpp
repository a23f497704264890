/*
 * Warns of organizers due soon. The delay and the off switch are read from T_MISC. The active
 * patients are counted whose last covered day falls before today plus the delay, and a rich-text
 * message is built from that count. TAlerteOubli shows the message as a frameless pop-up in the
 * screen's bottom-right corner. The pop-up fades in, hides when its timer runs out or when
 * clicked, and emits clique on a left click.
 */
#include "shell/alerteoubli.h"

#include "platform/db/connection.h"
#include "platform/rtl/format.h"
#include "print/common/historique.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>

OptionsOubli LitOptionsOubli(db::Connection &c)
{
    const QString sql = QStringLiteral("select NEPASTESTEROUBLI, DELAIALERTEOUBLI from T_MISC");
    QSqlQuery q = c.run(db::parseSql(sql), {});
    OptionsOubli o;
    // Without a T_MISC row, the options keep their initial values.
    if (q.next()) {
        o.nePasTester = q.value(0).toInt() != 0;
        o.delai = q.value(1).toInt();
    }
    c.checkRead(q, sql);
    return o;
}

ComptageOubli CalculeOubli(db::Connection &c, rtl::TDateTime aujourdhui, int delai)
{
    ComptageOubli r;
    // With today 45000 and a delay of 3, the limit is 45003. A patient covered to 45002 is
    // counted; one covered to 45003 is not.
    r.Limite = aujourdhui + delai;
    const auto derniers = DerniersJoursCouverts(c);
    // Yes is stored as -1: any value but 0 is active.
    const QString sql = QStringLiteral("select NOPATIENT from T_PATIENT where ACTIF <> 0");
    QSqlQuery q = c.run(db::parseSql(sql), {});
    while (q.next()) {
        // Never printed nor exported: always due.
        const auto it = derniers.find(q.value(0).toLongLong());
        if ((it == derniers.end() ? 0 : it->second) < r.Limite)
            ++r.NbOubli;
    }
    c.checkRead(q, sql);
    return r;
}

QString TexteAlerteOubli(const ComptageOubli &c)
{
    return QStringLiteral("Attention !<br>") + QString::number(c.NbOubli)
        + QStringLiteral(" pilulier(s) sont à imprimer pour le ") + rtl::DateToStr(c.Limite)
        + QStringLiteral("<br>Cliquez ici pour consulter");
}

std::optional<QString> MessageAlerteOubli(db::Connection &c, rtl::TDateTime aujourdhui)
{
    const OptionsOubli o = LitOptionsOubli(c);
    if (o.nePasTester)
        return std::nullopt;
    const ComptageOubli compte = CalculeOubli(c, aujourdhui, o.delai);
    if (compte.NbOubli == 0)
        return std::nullopt;
    return TexteAlerteOubli(compte);
}

// ---------------------------------------------------------------- the notification

TAlerteOubli::TAlerteOubli(QWidget *fenetrePrincipale)
    : QWidget(fenetrePrincipale, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // The pop-up flags and WA_ShowWithoutActivating keep the focus in the main window while the
    // alert shows.
    setObjectName(QStringLiteral("AdvAlerte"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TAlerteOubli { background-color: #FFF4CE; border: 1px solid #C8A200; }"));
    setAttribute(Qt::WA_StyledBackground);

    Texte = new QLabel(this);
    Texte->setObjectName(QStringLiteral("AdvAlerteTexte"));
    Texte->setTextFormat(Qt::RichText);
    Texte->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks pass through the label and reach mouseReleaseEvent.
    Texte->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(14, 10, 14, 10);
    l->addWidget(Texte);

    m_minuterie = new QTimer(this);
    m_minuterie->setSingleShot(true);
    m_minuterie->setInterval(DureeMs);
    // Single-shot, so the alert hides once, DureeMs after the last Affiche.
    connect(m_minuterie, &QTimer::timeout, this, &TAlerteOubli::Cache);

    m_fondu = new QPropertyAnimation(this, "windowOpacity", this);
    m_fondu->setDuration(400);
    m_fondu->setStartValue(0.0);
    m_fondu->setEndValue(Opacite);
}

void TAlerteOubli::Affiche(const QString &html)
{
    Texte->setText(html);
    // The size is set before place, which uses width and height.
    adjustSize();
    place();
    // A visible alert takes the new text without fading in again.
    if (!isVisible()) {
        setWindowOpacity(0.0);
        show();
        m_fondu->start();
    }
    // Each call restarts the timer, so a new message gets the full duration.
    m_minuterie->start();
}

void TAlerteOubli::Cache()
{
    m_minuterie->stop();
    // The fade is stopped so that no later step changes the opacity after hiding.
    m_fondu->stop();
    hide();
}

QString TAlerteOubli::message() const
{
    return Texte->text();
}

void TAlerteOubli::place()
{
    // The parent's screen, else the primary one. Without any screen the alert stays where it was.
    QScreen *s = parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    // 12 pixels in from the bottom-right corner of the available area.
    move(r.right() - width() - 12, r.bottom() - height() - 12);
}

void TAlerteOubli::mouseReleaseEvent(QMouseEvent *e)
{
    // Only a left-button release inside the alert counts; anything else goes to the base handler.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return QWidget::mouseReleaseEvent(e);
    // Hidden before clique is emitted.
    Cache();
    emit clique();
}
