/*
 * Lets the user open a JPEG, place a movable frame sized with the wheel over it, crop the photo to
 * the frame, assign the crop to the current drug of qmed, and send it to a photo server when one
 * is configured. CadrePhoto is the frame, a child of the Image label that the left button drags
 * within its bounds. TFprisePhoto keeps the picture in m_photo and a flag m_recadree that a crop
 * sets and each opening clears, so only a photo cropped since it was opened can be assigned. The
 * four button actions are run through ui::execute.
 */
#include "drugs/wprisephoto.h"

#include "data/datamoduledib.h"
#include "drugs/prisephoto.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The same filter serves the photo to crop and the file opened by the viewer button.
const QString kFiltreJpeg = QStringLiteral("Fichier Jpeg (*.jpg *.jpeg)");
// The picture area before a photo is opened: room for the frame.
constexpr QSize kZoneVide{600, 400};

} // namespace

// ---------------------------------------------------------------- the frame

CadrePhoto::CadrePhoto(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelCadrage"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setCursor(Qt::SizeAllCursor);
    setToolTip(QStringLiteral("Déplacez le cadre"));
}

void CadrePhoto::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    // A dashed line inside the bevel, seen on a white box as on a dark one.
    QPainter p(this);
    // Inset by the line width so the dashes sit inside the bevel; the extra -1 right and bottom is
    // because drawRect with a 1-pixel pen covers one pixel more than the rectangle's width and
    // height.
    const QRect dedans = rect().adjusted(lineWidth(), lineWidth(), -lineWidth() - 1, -lineWidth() - 1);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(dedans);
    // Black dashes over a solid white line: the gaps show white, so the frame stays visible on
    // light and dark photos.
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(dedans);
}

void CadrePhoto::mousePressEvent(QMouseEvent *e)
{
    // The grab point within the frame, kept so the frame moves by the mouse's travel instead of
    // jumping to put its corner under the pointer.
    m_prise = e->position().toPoint();
    e->accept();
}

void CadrePhoto::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // The frame follows the mouse, kept within the picture area.
    QPoint p = mapToParent(e->position().toPoint() - m_prise);
    const QSize zone = parentWidget()->size();
    // qMax(0, …) keeps the upper bound from going negative when the frame is bigger than the area;
    // the frame is then pinned at 0.
    p.setX(qBound(0, p.x(), qMax(0, zone.width() - width())));
    p.setY(qBound(0, p.y(), qMax(0, zone.height() - height())));
    move(p);
    e->accept();
}

// ---------------------------------------------------------------- the window

TFprisePhoto::TFprisePhoto(TDataModuleDib &dib, db::Dataset &qmed, QWidget *parent)
    : QDialog(parent), m_dib(dib), m_qmed(qmed)
{
    setObjectName(QStringLiteral("TFprisePhoto"));
    setWindowTitle(QStringLiteral("Prise de photos"));
    auto *v = new QVBoxLayout(this);

    auto *barre = new QHBoxLayout;
    auto bouton = [&](const QString &texte, const char *nom, QStyle::StandardPixmap icone) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setText(texte);
        b->setIcon(style()->standardIcon(icone));
        b->setIconSize(QSize(24, 24));
        // An empty text gives an icon-only button, as for BtnLecteur.
        b->setToolButtonStyle(texte.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        barre->addWidget(b);
        return b;
    };
    BtnFermer = bouton(QStringLiteral("Fermer"), "BtnFermer", QStyle::SP_DialogCloseButton);
    BtnFermer->setToolTip(QStringLiteral("Quitter le logiciel"));
    BtnOuvrir = bouton(QStringLiteral("Ouvrir"), "BtnOuvrir", QStyle::SP_DialogOpenButton);
    BtnRecadrer = bouton(QStringLiteral("Recadrer"), "BtnRecadrer", QStyle::SP_FileDialogContentsView);
    BtnRecadrer->setToolTip(QStringLiteral("Affecter la photo à un médicament"));
    BtnAffecter = bouton(QStringLiteral("Affecter"), "BtnAffecter", QStyle::SP_DialogApplyButton);
    BtnAffecter->setToolTip(QStringLiteral("Affecter la photo à un médicament"));
    BtnLecteur = bouton(QString(), "BtnLecteur", QStyle::SP_MediaPlay);
    barre->addStretch();
    v->addLayout(barre);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setFixedSize(kZoneVide);
    v->addWidget(Image, 1, Qt::AlignLeft | Qt::AlignTop);
    // A child of Image, so the frame's geometry is in the picture's own coordinates and goes
    // straight to Recadre.
    PanelCadrage = new CadrePhoto(Image);
    PanelCadrage->setGeometry(QRect(QPoint(0, 0), TailleCadreInitiale));

    connect(BtnFermer, &QToolButton::clicked, this, &QDialog::reject);
    connect(BtnOuvrir, &QToolButton::clicked, this, [this] { ui::execute([this] { OuvrirClick(); }); });
    connect(BtnRecadrer, &QToolButton::clicked, this, [this] { ui::execute([this] { RecadrerClick(); }); });
    connect(BtnAffecter, &QToolButton::clicked, this, [this] { ui::execute([this] { AffecterClick(); }); });
    connect(BtnLecteur, &QToolButton::clicked, this, [this] { ui::execute([this] { LecteurClick(); }); });

    // The wheel sizes the frame wherever the mouse is over the window.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // A folder that cannot be made only shows the error; the window still opens.
    if (!CreeDossierPhotos())
        ui::prompts().error(MessageDossierPhotos);
}

void TFprisePhoto::OuvrirClick()
{
    const std::optional<QString> chemin = ui::fileDialogs().openFile(QStringLiteral("Ouvrir"), QString(), kFiltreJpeg);
    // A cancelled file dialog changes nothing.
    if (chemin)
        OuvrePhoto(*chemin);
}

void TFprisePhoto::OuvrePhoto(const QString &chemin)
{
    // The free function of the same name, not this method.
    m_photo = ::OuvrePhoto(chemin);
    m_recadree = false;
    AffichePhoto();
}

void TFprisePhoto::AffichePhoto()
{
    // The label takes the photo's exact size, so frame pixels are photo pixels; a null photo falls
    // back to the empty area size.
    Image->setFixedSize(m_photo.isNull() ? kZoneVide : m_photo.size());
    Image->setPixmap(QPixmap::fromImage(m_photo));
    PanelCadrage->raise();
    // The dialog grows or shrinks to fit the new picture.
    adjustSize();
}

void TFprisePhoto::RecadrerClick()
{
    if (m_photo.isNull())
        return;
    // A null result is taken as a frame not over the photo; the photo is then left as it was.
    const QImage partie = Recadre(m_photo, PanelCadrage->geometry());
    if (partie.isNull()) {
        ui::prompts().warning(QStringLiteral("Placez le cadre sur la photo avant de la recadrer."));
        return;
    }
    m_photo = partie;
    // The frame goes back to the top-left corner of the cropped photo.
    PanelCadrage->move(0, 0);
    m_recadree = true;
    AffichePhoto();
}

void TFprisePhoto::AffecterClick()
{
    if (!m_recadree) {
        ui::prompts().warning(MessagePasRecadree);
        return;
    }
    // The photo is assigned before the server is looked up, so it is kept even when no server is
    // configured or the sending fails.
    const PhotoAffectee photo = AffectePhoto(m_dib, m_qmed, m_photo);
    const std::optional<ServeurPhotos> serveur = LitServeurPhotos();
    if (!serveur) {
        ui::prompts().information(MessagePhotosNonConfigure);
        accept();
        return;
    }
    const QString erreur =
        EnvoiePhoto(*serveur, photo, DescriptionPhoto(m_dib.ADOMyConnection, photo), rtl::Now());
    if (!erreur.isEmpty()) {
        // Stored all the same; the window stays for another try.
        ui::prompts().error(erreur);
        return;
    }
    accept();
}

void TFprisePhoto::LecteurClick()
{
    const std::optional<QString> chemin = ui::fileDialogs().openFile(QStringLiteral("Ouvrir"), QString(), kFiltreJpeg);
    if (!chemin)
        return;
    const QFileInfo f(*chemin);
    // A missing path or a directory is ignored; otherwise the file opens in the system's viewer.
    if (f.exists() && !f.isDir())
        ui::opener().open(f.absoluteFilePath());
}

void TFprisePhoto::wheelEvent(QWheelEvent *e)
{
    // The vertical wheel delta decides the new frame size through CadreApresMolette.
    PanelCadrage->resize(CadreApresMolette(PanelCadrage->size(), e->angleDelta().y()));
    e->accept();
}

bool TFprisePhoto::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(e));
        // Consumed, so a wheel turn over any child only sizes the frame and scrolls nothing.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
