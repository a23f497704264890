#pragma once
// "Analyse Etude": the table laid out to compare the control period with
// the organizer period. Its computation is not available: "&Calculer" says so.

#include <QDialog>

#include <memory>

class QTableWidget;
class TDatamodule1;
namespace db { class Dataset; }

class TFanalyseEtude : public QDialog {
    Q_OBJECT
public:
    explicit TFanalyseEtude(TDatamodule1 &dm, QWidget *parent = nullptr);
    ~TFanalyseEtude() override;

    void Calculer();
    /// "&Copier": the grid as an HTML table on the clipboard.
    void Copier();
    /// The grid as an HTML table.
    QString TableHtml() const;

    QTableWidget *Grille;

private:
    std::unique_ptr<db::Dataset> m_etudes;
};
