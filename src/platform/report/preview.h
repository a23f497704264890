#pragma once
// The preview window: the laid-out pages shown maximised at the width of the
// window, with page navigation and a print command.

#include "platform/report/pagemodel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QScrollArea;
class QAction;

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Document doc, QWidget *parent = nullptr);

    /// What the print command runs: true once the job is accepted, else a
    /// French message in error (shown to the user).
    void setPrintCommand(std::function<bool(QString &error)> cmd) { m_print = std::move(cmd); }

    int currentPage() const { return m_page; }       // 0-based
    int pageCount() const { return m_doc.pageCount(); }
    const Document &document() const { return m_doc; }
    bool fitsWidth() const { return m_fitWidth; }
    QAction *printAction() const { return m_printAction; }

    int exec() override;   // shown maximised

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void showPage(int index);
    void fitPageWidth();
    void fitWholePage();
    /// The print command; true when the job was accepted.
    bool printDocument();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();

    Document m_doc;
    int m_page = 0;
    bool m_fitWidth = true;
    std::function<bool(QString &)> m_print;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_printAction = nullptr;
};

} // namespace report
