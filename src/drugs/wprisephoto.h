#pragma once
// "Prise de photos" `TFprisePhoto`: the pharmacist opens a JPEG of a drug's
// box or tablet, drags the frame over the part to keep (the wheel makes it
// larger or smaller, always 3 : 2), crops, and assigns the result to the
// current drug of the chooser; the photo is stored and sent (prisephoto.h).
// The caption-less button opens a chosen file with the desktop's player.
//
//   TFprisePhoto w(dib, chooser.Qmed, &chooser);
//   ui::ouvre(w);

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QPoint>

class QLabel;
class QToolButton;
class TDataModuleDib;
namespace db { class Dataset; }

/// The crop frame: dragged with the mouse inside the picture area.
class CadrePhoto : public QFrame {
    Q_OBJECT
public:
    explicit CadrePhoto(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QPoint m_prise;   // where the frame was taken, in its own pixels
};

class TFprisePhoto : public QDialog {
    Q_OBJECT
public:
    /// Works on the current drug of `qmed` (the chooser's query on T_BCB).
    TFprisePhoto(TDataModuleDib &dib, db::Dataset &qmed, QWidget *parent = nullptr);

    void OuvrirClick();
    void RecadrerClick();
    void AffecterClick();
    /// The caption-less button: a chosen file opened in the desktop's player.
    void LecteurClick();

    /// Opens a picture file (OuvrirClick after the dialog).
    void OuvrePhoto(const QString &chemin);
    /// The picture shown (the opened photo, then the cropped part).
    const QImage &Photo() const { return m_photo; }
    bool Recadree() const { return m_recadree; }

    QToolButton *BtnFermer, *BtnOuvrir, *BtnRecadrer, *BtnAffecter, *BtnLecteur;
    QLabel *Image;
    CadrePhoto *PanelCadrage;

protected:
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AffichePhoto();
    TDataModuleDib &m_dib;
    db::Dataset &m_qmed;
    QImage m_photo;
    bool m_recadree = false;
};
