/*
 * Shows a laid-out Document one page at a time inside a scroll area, drawing the current page as
 * an image scaled to the viewport. Every navigation step, zoom mode change and resize ends in
 * refresh, which rebuilds the page label and the image from m_page and m_fitWidth; showPage clamps
 * the index before that. The print command only runs the callback installed with setPrintCommand
 * and shows the error text it returns.
 */
#include "platform/report/preview.h"

#include "platform/report/painter.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(Document doc, QWidget *parent) : QDialog(parent), m_doc(std::move(doc))
{
    setWindowTitle(m_doc.title.isEmpty() ? QStringLiteral("Aperçu") : QStringLiteral("Aperçu - ") + m_doc.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *bar = new QToolBar(this);
    m_printAction = bar->addAction(QStringLiteral("Imprimer"), this, [this] { printDocument(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Largeur de page"), this, &PreviewWindow::fitPageWidth);
    bar->addAction(QStringLiteral("Page entière"), this, &PreviewWindow::fitWholePage);
    bar->addSeparator();
    QAction *a = bar->addAction(QStringLiteral("|<"), this, &PreviewWindow::firstPage);
    a->setToolTip(QStringLiteral("Première page"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    a = bar->addAction(QStringLiteral("<"), this, &PreviewWindow::previousPage);
    a->setToolTip(QStringLiteral("Page précédente"));
    a->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    a = bar->addAction(QStringLiteral(">"), this, &PreviewWindow::nextPage);
    a->setToolTip(QStringLiteral("Page suivante"));
    a->setShortcut(QKeySequence(Qt::Key_PageDown));
    a = bar->addAction(QStringLiteral(">|"), this, &PreviewWindow::lastPage);
    a->setToolTip(QStringLiteral("Dernière page"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fermer"), this, &QDialog::reject);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The label holds the rendered page as a pixmap and is resized to its logical size, so the
    // scroll area scrolls over the whole page.
    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(m_scroll, 1);
    resize(900, 700);
    // Draws the first page at once; resizeEvent draws it again whenever the dialog takes a new
    // size.
    refresh();
}

int PreviewWindow::exec()
{
    // Maximising before the event loop starts brings a resize, so the page is refitted to the full
    // window.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void PreviewWindow::firstPage() { showPage(0); }
void PreviewWindow::previousPage() { showPage(m_page - 1); }
void PreviewWindow::nextPage() { showPage(m_page + 1); }
void PreviewWindow::lastPage() { showPage(pageCount() - 1); }

void PreviewWindow::showPage(int index)
{
    // std::clamp needs its low bound not above its high one, and with no pages the high bound
    // would be -1.
    if (pageCount() == 0)
        return;
    // Out-of-range requests stop at the ends: on the last of 5 pages, nextPage asks for 5 and
    // clamp keeps 4.
    m_page = std::clamp(index, 0, pageCount() - 1);
    refresh();
}

void PreviewWindow::fitPageWidth()
{
    m_fitWidth = true;
    refresh();
}

void PreviewWindow::fitWholePage()
{
    m_fitWidth = false;
    refresh();
}

bool PreviewWindow::printDocument()
{
    // With no command installed, printing fails without any message.
    if (!m_print)
        return false;
    QString error;
    if (!m_print(error)) {
        // An empty message means the failure is not reported to the user.
        if (!error.isEmpty())
            ui::prompts().error(error);
        return false;
    }
    return true;
}

void PreviewWindow::resizeEvent(QResizeEvent *e)
{
    // The base handler runs first, then the page is redrawn to fit the new viewport.
    QDialog::resizeEvent(e);
    refresh();
}

void PreviewWindow::refresh()
{
    if (pageCount() == 0) {
        m_pageLabel->setText(QStringLiteral("Aucune page"));
        m_view->clear();
        return;
    }
    m_pageLabel->setText(QStringLiteral("Page %1 sur %2").arg(m_page + 1).arg(pageCount()));
    const Page &pg = m_doc.pages[size_t(m_page)];
    const QSize area = m_scroll->viewport()->size();
    const int margin = 16;
    // Fit to width divides the viewport width by the page width, less a margin: 916 px over 210 mm
    // gives about 4.29 px/mm; whole page also takes the height ratio, (700 - 16) / 297 ≈ 2.30, and
    // keeps the smaller.
    double pxPerMm = (area.width() - margin) / pg.sizeMm.width();
    if (!m_fitWidth)
        pxPerMm = std::min(pxPerMm, (area.height() - margin) / pg.sizeMm.height());
    // The floor keeps a tiny or zero-sized viewport from giving a zero or negative scale.
    pxPerMm = std::max(pxPerMm, 0.5);
    const qreal ratio = devicePixelRatioF();
    // The scale is turned into dots per inch (25.4 mm) and multiplied by the screen's pixel ratio,
    // so a ratio of 2 renders twice the pixels; the image's own ratio then makes it display at
    // logical size.
    QImage im = renderPage(pg, pxPerMm * 25.4 * ratio);
    im.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(im));
    m_view->resize(im.size() / ratio);
}

} // namespace report
