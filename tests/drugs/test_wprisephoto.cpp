// The photo of a drug as the pharmacist takes it: a picture file opened
// (only read), the frame moved and sized with the wheel, the crop, the photo
// stored in the drug base and in "img", and sent with its description to an
// FTP server on 127.0.0.1.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "drugs/prisephoto.h"
#include "drugs/wprisephoto.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/serveurs.h"
#include "platform/db/dataset.h"
#include "platform/rtl/cp1252.h"
#include "platform/settings/keystore.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/opener.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds the path of a screenshot PNG: the directory comes from VELMA_PNG_DIR when it is set, else
// the system temp directory, and every name gets the "velma-" prefix so the test's pictures can be
// told apart from others there.
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// Returns the whole file, or an empty array when it cannot be opened; the tests compare these
// bytes before and after an action, so a missing file and an empty one read the same.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A photo of a box: four coloured quarters and a white label in the middle,
// so that a crop can be told by its colours.
QImage Boite(int largeur, int hauteur)
{
    // The right and bottom quarters are drawn as size minus half, so an odd width or height still
    // leaves no unpainted column or row; for 1500x1000 the split is at 750 and 500, and the label
    // covers 562..937 by 375..625.
    QImage i(largeur, hauteur, QImage::Format_RGB32);
    QPainter p(&i);
    p.fillRect(0, 0, largeur / 2, hauteur / 2, QColor(200, 30, 30));
    p.fillRect(largeur / 2, 0, largeur - largeur / 2, hauteur / 2, QColor(30, 160, 40));
    p.fillRect(0, hauteur / 2, largeur / 2, hauteur - hauteur / 2, QColor(30, 60, 200));
    p.fillRect(largeur / 2, hauteur / 2, largeur - largeur / 2, hauteur - hauteur / 2, QColor(230, 200, 20));
    p.fillRect(largeur * 3 / 8, hauteur * 3 / 8, largeur / 4, hauteur / 4, Qt::white);
    p.setPen(Qt::black);
    QFont f = p.font();
    // The text height follows the picture but never drops below 8 pixels, so the small 60x40 box
    // still gets a readable font size.
    f.setPixelSize(qMax(8, hauteur / 20));
    p.setFont(f);
    p.drawText(QRect(largeur * 3 / 8, hauteur * 3 / 8, largeur / 4, hauteur / 4), Qt::AlignCenter,
               QStringLiteral("PREVISCAN\n20 mg"));
    return i;
}

// Colours are compared with a margin of under 40 per channel because every source photo goes
// through JPEG at quality 95, which shifts the flat colours slightly.
bool Proche(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Sends the wheel turn a mouse gives over a widget of the window.
void Molette(QWidget *sur, int delta)
{
    // The turn is sent at (10, 10) of the target widget, with the delta on the vertical axis only;
    // 120 is one notch of a standard wheel.
    const QPointF local(10, 10);
    QWheelEvent e(local, sur->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(sur, &e);
}

// Drags the frame by (dx, dy) with the left button, as the mouse does.
void Glisse(QWidget *cadre, QPoint de)
{
    const QPointF prise(20, 20);
    // Press, one move and release at the same handle point: the move carries LeftButton in its
    // button state, which is what makes it a drag and not a hover.
    QMouseEvent appui(QEvent::MouseButtonPress, prise, cadre->mapToGlobal(prise), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(cadre, &appui);
    const QPointF la = prise + QPointF(de);
    QMouseEvent deplace(QEvent::MouseMove, la, cadre->mapToGlobal(la), Qt::NoButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(cadre, &deplace);
    QMouseEvent lache(QEvent::MouseButtonRelease, la, cadre->mapToGlobal(la), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(cadre, &lache);
}

// The 13-digit code names the stored photo, the sent photo and the description file throughout the
// tests.
const QString kCode13 = fixtures::kPreviscan.cip13;

} // namespace

// Each slot gets a fresh application, drug base and chooser query from init(), with file dialogs
// and the media opener replaced by scripted ones, so no test sees another's rows, files or
// answers.
class TestPrisePhoto : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDataModuleDib> dib;
    std::unique_ptr<db::Dataset> qmed;
    ui::ScriptedFileDialogs dialogues;
    ui::RecordingOpener lecteur;

    // The chooser's query on one drug, on its row.
    void choisit(const QString &cip)
    {
        // The dataset is built on the drug base's connection, so it must be released before that
        // base; cleanup() resets them in that order.
        qmed = std::make_unique<db::Dataset>(&dib->ADOMyConnection);
        qmed->setSql(QStringLiteral("select * from T_BCB where CODECIP = :code"));
        // The update table lets the photo window write back into the chooser's open row: envoi()
        // reads SURPRISE180 from this dataset after the upload.
        qmed->setUpdateTable(QStringLiteral("T_BCB"));
        qmed->setParam(QStringLiteral("code"), EncodeBcb(cip));
        qmed->Open();
        // Every test assumes exactly one row for the drug; a missing or duplicated fixture stops
        // the test here.
        QCOMPARE(qmed->RecordCount(), 1);
    }
    QString photoSource(const QString &nom, const QImage &image)
    {
        const QString chemin = app->fichier(nom);
        // QVERIFY returns nothing when it fails, which only compiles in a void function, so it is
        // wrapped in a lambda inside this QString-returning helper.
        [&] { QVERIFY(image.save(chemin, "JPEG", 95)); }();
        return chemin;
    }
    // The photo window on the chosen drug, a photo opened, the frame moved and cropped.
    std::unique_ptr<TFprisePhoto> recadree(QPoint deplacement = QPoint(60, 40))
    {
        // With the default move of (60, 40) on a 1500x1000 box shown at 600x400, the default
        // 400x266 frame is cropped at (60, 40).
        auto f = std::make_unique<TFprisePhoto>(*dib, *qmed);
        f->show();
        f->OuvrePhoto(photoSource(QStringLiteral("boite.jpg"), Boite(1500, 1000)));
        Glisse(f->PanelCadrage, deplacement);
        f->BtnRecadrer->click();
        return f;
    }
    QByteArray photoPerso(const QString &cip)
    {
        // PHOTOPERSO is read by the 7-digit code in plain text, while T_BCB below needs the
        // EncodeBcb form of the code.
        return dib->ADOMyConnection.scalar("select PHOTOPERSO from T_BCBSUPP where CODECIP = ?", {cip}).toByteArray();
    }
    QByteArray surprise(const QString &cip)
    {
        return dib->ADOMyConnection.scalar("select SURPRISE180 from T_BCB where CODECIP = ?", {EncodeBcb(cip)})
            .toByteArray();
    }
    void configure(int port)
    {
        // The upload settings go to the "Photos" section of serveurs.ini; sync() writes them out
        // before the window reads them, and nonConfigure() relies on the file never being written.
        settings::KeyStore ini(app->fichier(QStringLiteral("serveurs.ini")), QStringLiteral("Photos"));
        ini.write(QStringLiteral("hote"), QStringLiteral("127.0.0.1"));
        ini.write(QStringLiteral("port"), QString::number(port));
        ini.write(QStringLiteral("utilisateur"), QStringLiteral("photos"));
        ini.write(QStringLiteral("motdepasse"), QStringLiteral("m0t de passe"));
        ini.sync();
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dib = app->ouvreBaseDib();
        QVERIFY(dib);
        // T_PARAM is reduced to one row whose client code and accented pharmacy name are the first
        // two lines of the description sent in envoi().
        dib->ADOMyConnection.exec("delete from T_PARAM");
        dib->ADOMyConnection.exec("insert into T_PARAM (CODECLIENT, NOMCLIENT) values (?, ?)",
                                  {QStringLiteral("C-0451"), QStringLiteral("Pharmacie de l'Étang d'Ô")});
        // The dialog answers start empty, so a click with no answer scripted acts as a cancel.
        dialogues = {};
        lecteur.opened.clear();
        ui::setFileDialogs(&dialogues);
        ui::setOpener(&lecteur);
        choisit(fixtures::kPreviscan.cip);
        // Prompts from the setup are dropped, so each test counts only the messages its own
        // actions raise.
        app->prompts.clear();
    }
    void cleanup()
    {
        // The scripted dialogs and opener are unhooked before the objects they point to are
        // destroyed.
        ui::setFileDialogs(nullptr);
        ui::setOpener(nullptr);
        qmed.reset();
        dib.reset();
        app.reset();
    }

    void molette_data();
    void molette();
    void ouverture_data();
    void ouverture();
    void ouvertureRefusee();
    void recadrage();
    void affecterSansRecadrer();
    void envoi();
    void serveurArrete();
    void nonConfigure();
    void codeInvalide_data();
    void codeInvalide();
    void lecteurMultimedia();
};

void TestPrisePhoto::molette_data()
{
    QTest::addColumn<QList<int>>("tours");
    QTest::addColumn<QSize>("cadre");
    // The frame starts at 400x266 and moves 6 pixels in width per notch, the height following at
    // two thirds rounded: 406 gives 270.67, so 271; 394 gives 263.
    QTest::newRow("un cran") << QList<int>{120} << QSize(406, 271);
    QTest::newRow("un cran en arrière") << QList<int>{-120} << QSize(394, 263);
    QTest::newRow("deux crans") << QList<int>{120, 120} << QSize(412, 275);
    // A touchpad delta of 30 is a quarter notch, 1.5 pixels, rounded up to 2: 402 wide, 268 high.
    QTest::newRow("pavé tactile") << QList<int>{30} << QSize(402, 268);   // Round(1.5) = 2
    // Eighty turns back of one notch each would take the width 480 pixels below 400; it stops at
    // 15x10.
    QTest::newRow("jamais sous le minimum") << QList<int>(80, -120) << QSize(15, 10);
}

void TestPrisePhoto::molette()
{
    QFETCH(QList<int>, tours);
    QFETCH(QSize, cadre);
    TFprisePhoto f(*dib, *qmed);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.PanelCadrage->size(), QSize(400, 266));
    // Anywhere over the window: the picture, a button.
    for (int i = 0; i < tours.size(); ++i)
        Molette(i % 2 ? static_cast<QWidget *>(f.BtnOuvrir) : f.Image, tours.at(i));
    QCOMPARE(f.PanelCadrage->size(), cadre);
}

void TestPrisePhoto::ouverture_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("montree");
    // The longer side of the picture becomes 600 and the other keeps the ratio: 900x1200 is shown
    // at 450x600, and a 300x200 picture is enlarged to 600x400.
    QTest::newRow("portrait") << "flacon.jpg" << QSize(900, 1200) << QSize(450, 600);
    QTest::newRow("paysage") << "boite.JPEG" << QSize(1600, 1200) << QSize(600, 450);
    QTest::newRow("petite, agrandie") << "blister.jpg" << QSize(300, 200) << QSize(600, 400);
}

void TestPrisePhoto::ouverture()
{
    QFETCH(QString, nom);
    QFETCH(QSize, source);
    QFETCH(QSize, montree);
    const QString chemin = photoSource(nom, Boite(source.width(), source.height()));
    // The pharmacist's file is read only: it stays so, and untouched.
    const QFileDevice::Permissions lecture = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The source is made read-only so that any attempt to write to it, or to move it, would show
    // in the checks below.
    QVERIFY(QFile::setPermissions(chemin, lecture));
    const QByteArray avant = lit(chemin);

    TFprisePhoto f(*dib, *qmed);
    f.show();
    dialogues.answers = {chemin};
    f.BtnOuvrir->click();
    QVERIFY2(app->prompts.shown.empty(), qPrintable(app->prompts.texts().join('|')));
    // Only JPEG files are offered, whatever the case of the extension: "boite.JPEG" is opened like
    // the others.
    QCOMPARE(dialogues.shown.at(0).filter, QString("Fichier Jpeg (*.jpg *.jpeg)"));
    QCOMPARE(f.Photo().size(), montree);
    QCOMPARE(f.Image->size(), montree);
    QVERIFY(!f.Recadree());
    // Besides the shown picture, the window writes a file at the result path holding the picture
    // at the shown size.
    QCOMPARE(ChargeImageFichier(CheminResultat()).size(), montree);
    const QFileDevice::Permissions ecriture = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QVERIFY(!(QFile::permissions(chemin) & ecriture));
    QCOMPARE(lit(chemin), avant);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.grab().save(png("prisephoto-" + QFileInfo(nom).baseName() + ".png"));

    // Cancelled: nothing changes.
    f.BtnOuvrir->click();
    QCOMPARE(f.Photo().size(), montree);
}

void TestPrisePhoto::ouvertureRefusee()
{
    TFprisePhoto f(*dib, *qmed);
    // OuvrePhoto loads directly without a dialog; the 1200x800 source is shown at 600x400.
    f.OuvrePhoto(photoSource(QStringLiteral("bonne.jpg"), Boite(1200, 800)));
    const QByteArray resultat = lit(CheminResultat());
    const QString faux = app->fichier(QStringLiteral("faux.jpg"));
    {
        QFile w(faux);
        QVERIFY(w.open(QIODevice::WriteOnly));
        // A file with a .jpg name but text content, so only decoding can refuse it.
        w.write("ceci n'est pas une photo");
    }
    dialogues.answers = {faux};
    f.BtnOuvrir->click();
    // A single error is shown, naming the file; the picture and the result file from the earlier
    // open are left as they were.
    QCOMPARE(app->prompts.count("error"), 1);
    QVERIFY(app->prompts.last().contains(QStringLiteral("faux.jpg")));
    QCOMPARE(f.Photo().size(), QSize(600, 400));
    QCOMPARE(lit(CheminResultat()), resultat);
}

void TestPrisePhoto::recadrage()
{
    TFprisePhoto f(*dib, *qmed);
    f.show();
    f.OuvrePhoto(photoSource(QStringLiteral("boite.jpg"), Boite(1500, 1000)));
    const QImage ouverte = f.Photo();
    QCOMPARE(ouverte.size(), QSize(600, 400));
    Molette(f.Image, 120);
    // After one notch the frame is 406x271; the drag of (150, 90) from its start at the corner
    // puts it at (150, 90).
    Glisse(f.PanelCadrage, QPoint(150, 90));
    QCOMPARE(f.PanelCadrage->geometry(), QRect(150, 90, 406, 271));
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.grab().save(png("prisephoto-cadre.png"));

    f.BtnRecadrer->click();
    QVERIFY(f.Recadree());
    QCOMPARE(f.Photo().size(), QSize(406, 271));
    QCOMPARE(f.Photo().format(), ouverte.format());
    // The crop is a plain copy of the shown picture, same format, with no scaling: the frame's
    // rectangle in picture pixels.
    QCOMPARE(f.Photo(), ouverte.copy(150, 90, 406, 271));
    // The quarters met by the frame, and the label in its middle.
    QVERIFY(Proche(f.Photo().pixel(5, 5), qRgb(200, 30, 30)));
    QVERIFY(Proche(f.Photo().pixel(400, 5), qRgb(30, 160, 40)));
    QVERIFY(Proche(f.Photo().pixel(5, 265), qRgb(30, 60, 200)));
    QVERIFY(Proche(f.Photo().pixel(400, 265), qRgb(230, 200, 20)));
    // After cropping, the frame goes back to the corner and the shown image becomes the crop
    // itself.
    QCOMPARE(f.PanelCadrage->pos(), QPoint(0, 0));
    QCOMPARE(f.Image->size(), QSize(406, 271));
    f.grab().save(png("prisephoto-recadree.png"));

    // Dragged beyond the picture, the frame stops at its edge.
    f.OuvrePhoto(photoSource(QStringLiteral("boite.jpg"), Boite(1500, 1000)));
    QVERIFY(!f.Recadree());
    Glisse(f.PanelCadrage, QPoint(900, 900));
    // The frame keeps its 406x271 size across the new open and is held inside 600x400: 600 - 406 =
    // 194 and 400 - 271 = 129.
    QCOMPARE(f.PanelCadrage->geometry(), QRect(194, 129, 406, 271));
}

void TestPrisePhoto::affecterSansRecadrer()
{
    TFprisePhoto f(*dib, *qmed);
    f.OuvrePhoto(photoSource(QStringLiteral("boite.jpg"), Boite(1200, 800)));
    f.BtnAffecter->click();
    // Assigning before a crop only shows this message: no file, no T_BCB photo and no T_BCBSUPP
    // row are written.
    QCOMPARE(app->prompts.texts(), QStringList{"Vous n'avez pas encore recadré la photo"});
    QVERIFY(!QFile::exists(QDir(DossierPhotos()).filePath(kCode13 + ".jpg")));
    QVERIFY(surprise(fixtures::kPreviscan.cip).isEmpty());
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 0);
}

void TestPrisePhoto::envoi()
{
    QTemporaryDir racine;
    // A photo sent earlier under that name is replaced.
    {
        QFile ancienne(racine.filePath(kCode13 + ".jpg"));
        QVERIFY(ancienne.open(QIODevice::WriteOnly));
        // A large older file stands on the server under the photo's name, so equal bytes
        // afterwards show it was overwritten, not appended to or left.
        ancienne.write(QByteArray(300000, 'x'));
    }
    fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("photos"), QStringLiteral("m0t de passe"));
    configure(serveur.port());
    // The workstation's proxy settings are not used: the transfer goes direct.
    qputenv("ftp_proxy", "http://127.0.0.1:9");
    qputenv("all_proxy", "http://127.0.0.1:9");
    // The guard clears the variables however the test leaves, so later tests do not inherit the
    // unusable proxy.
    auto retire = qScopeGuard([] {
        qunsetenv("ftp_proxy");
        qunsetenv("all_proxy");
    });

    auto f = recadree();
    const QImage gardee = f->Photo();
    f->BtnAffecter->click();
    QVERIFY2(app->prompts.shown.empty(), qPrintable(app->prompts.texts().join('|') + serveur.journal()));
    // A full success closes the dialog as accepted.
    QCOMPARE(f->result(), int(QDialog::Accepted));

    // Stored: the file, the pharmacy's settings (a new row, both codes), the reference row.
    const QString fichier = QDir(DossierPhotos()).filePath(kCode13 + ".jpg");
    const QByteArray jpeg = lit(fichier);
    QVERIFY(!jpeg.isEmpty());
    QImage relue;
    // The stored bytes must decode to the crop's size, checking that they are a JPEG of the
    // cropped picture and not of the opened one.
    ChargeJpegChamp(jpeg, relue);
    QCOMPARE(relue.size(), gardee.size());
    // The same JPEG bytes go to the file, to PHOTOPERSO of a new T_BCBSUPP row that also holds the
    // 13-digit code, to SURPRISE180 in T_BCB, and to the chooser's open row.
    QCOMPARE(photoPerso(fixtures::kPreviscan.cip), jpeg);
    QCOMPARE(dib->ADOMyConnection.scalar("select CODECIP13 from T_BCBSUPP where CODECIP = ?",
                                         {fixtures::kPreviscan.cip}).toString(), kCode13);
    QCOMPARE(surprise(fixtures::kPreviscan.cip), jpeg);
    QCOMPARE(qmed->FieldByName("SURPRISE180").asBytes(), jpeg);

    // Received: the photo under its code, and its description.
    QCOMPARE(lit(racine.filePath(kCode13 + ".jpg")), jpeg);
    // The description's name is the 13-digit code followed by the day and time of the application
    // clock, so each sending gets its own file.
    const QString nom = kCode13 + "-15032024-103000.txt";
    QCOMPARE(lit(racine.filePath(nom)),
             rtl::toCp1252("C-0451\r\nPharmacie de l'Étang d'Ô\r\n") + rtl::toCp1252(fixtures::kPreviscan.libelle)
                 + "\r\n");
    // Exactly three CRLF-ended lines in CP1252: client code, pharmacy name and drug label.
    QCOMPARE(lit(racine.filePath(nom)).count('\n'), 3);
    // The description is only sent; no copy stays in the photos folder.
    QVERIFY(!QFile::exists(QDir(DossierPhotos()).filePath(nom)));
    const QStringList commandes = serveur.commandes();
    // The photo goes in binary mode, over a passive data connection of either kind.
    QVERIFY(commandes.contains("TYPE I"));
    QVERIFY(commandes.contains("PASV") || commandes.contains("EPSV"));

    // A second photo of the same drug replaces the first everywhere; its row stays one.
    app->horloge.set(rtl::encodeDate(2024, 3, 15) + rtl::encodeTime(11, 30));
    // A crop at (0, 0) gives other pixels than the first one at (60, 40), so the second JPEG
    // differs.
    auto g = recadree(QPoint(0, 0));
    g->BtnAffecter->click();
    QVERIFY2(app->prompts.shown.empty(), qPrintable(app->prompts.texts().join('|')));
    const QByteArray seconde = lit(fichier);
    QVERIFY(seconde != jpeg);
    QCOMPARE(photoPerso(fixtures::kPreviscan.cip), seconde);
    QCOMPARE(surprise(fixtures::kPreviscan.cip), seconde);
    QCOMPARE(lit(racine.filePath(kCode13 + ".jpg")), seconde);
    QVERIFY(QFile::exists(racine.filePath(kCode13 + "-15032024-113000.txt")));
    // The second sending updates the existing T_BCBSUPP row instead of adding one.
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 1);
}

void TestPrisePhoto::serveurArrete()
{
    QTemporaryDir racine;
    int port = 0;
    {
        fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("photos"), QStringLiteral("m0t de passe"));
        port = serveur.port();
        // The server is started only to get a free port, then stopped, so the connection is
        // refused.
        serveur.arrete();
    }
    configure(port);
    // The drug already has settings of its own: they are kept, the photo added.
    dib->ADOMyConnection.exec("insert into T_BCBSUPP (CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, FAVORIS) "
                              "values (?, ?, 'PREVISCAN MAISON', -1, 0)",
                              {fixtures::kPreviscan.cip, kCode13});
    auto f = recadree();
    f->BtnAffecter->click();
    QCOMPARE(app->prompts.count("error"), 1);
    // Local storage is done before the upload: the message starts by saying the photo is stored,
    // then names the host that failed.
    QVERIFY2(app->prompts.last().startsWith("La photo est enregistrée, mais son envoi"), qPrintable(app->prompts.last()));
    QVERIFY(app->prompts.last().contains("127.0.0.1"));
    // On a failed upload the dialog stays open with no result, unlike the accepted close of
    // envoi().
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), 0);

    const QByteArray jpeg = lit(QDir(DossierPhotos()).filePath(kCode13 + ".jpg"));
    QVERIFY(!jpeg.isEmpty());
    QCOMPARE(photoPerso(fixtures::kPreviscan.cip), jpeg);
    QCOMPARE(surprise(fixtures::kPreviscan.cip), jpeg);
    QCOMPARE(dib->ADOMyConnection.scalar("select LIBELLESUBSTITUTION || HPSUPP from T_BCBSUPP").toString(),
             QString("PREVISCAN MAISON-1"));
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 1);
    // No description left behind.
    QCOMPARE(QDir(DossierPhotos()).entryList({"*.txt"}), QStringList());
}

void TestPrisePhoto::nonConfigure()
{
    // configure() is not called, so serveurs.ini has no upload settings.
    auto f = recadree();
    f->BtnAffecter->click();
    // A missing configuration is reported with a message that names serveurs.ini, but the dialog
    // still closes as accepted with the photo stored.
    QCOMPARE(app->prompts.texts(), QStringList{MessagePhotosNonConfigure});
    QVERIFY(app->prompts.last().contains("serveurs.ini"));
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!photoPerso(fixtures::kPreviscan.cip).isEmpty());
    QCOMPARE(surprise(fixtures::kPreviscan.cip), photoPerso(fixtures::kPreviscan.cip));
}

void TestPrisePhoto::codeInvalide_data()
{
    QTest::addColumn<QString>("code13");
    QTest::newRow("vide") << "";
    // Each row is one value the 13-digit check must refuse: empty, too short, with letters, with
    // path separators, too long.
    QTest::newRow("12 chiffres") << "340093098145";
    QTest::newRow("lettres") << "34009309814AB";
    QTest::newRow("chemin") << "../../../etc/x";
    QTest::newRow("14 chiffres") << "34009309814520";
}

void TestPrisePhoto::codeInvalide()
{
    QFETCH(QString, code13);
    // The change is made in T_BCB, then choisit() reopens the chooser query so the window reads
    // the bad code.
    dib->ADOMyConnection.exec("update T_BCB set CODECIP13 = ? where CODECIP = ?",
                              {EncodeBcb(code13), EncodeBcb(fixtures::kPreviscan.cip)});
    choisit(fixtures::kPreviscan.cip);
    QTemporaryDir racine;
    fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("photos"), QStringLiteral("m0t de passe"));
    configure(serveur.port());
    auto f = recadree();
    f->BtnAffecter->click();
    QCOMPARE(app->prompts.count("error"), 1);
    const QString message = app->prompts.last();
    // The message names both the .jpg and the .txt, so both file names built from the code are
    // covered.
    QVERIFY2(message.contains("n'a pas 13 chiffres") && message.contains(".jpg") && message.contains(".txt"),
             qPrintable(message));
    QVERIFY(f->isVisible());
    // The check comes before anything is written: no local file, no T_BCB photo, no T_BCBSUPP row
    // and nothing on the server.
    QCOMPARE(QDir(DossierPhotos()).entryList(QDir::Files), QStringList());
    QVERIFY(surprise(fixtures::kPreviscan.cip).isEmpty());
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 0);
    QCOMPARE(QDir(racine.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestPrisePhoto::lecteurMultimedia()
{
    TFprisePhoto f(*dib, *qmed);
    QVERIFY(f.BtnLecteur->text().isEmpty());
    const QString video = photoSource(QStringLiteral("notice.jpg"), Boite(60, 40));
    // Four answers for four clicks: a picture, a directory, a cancel and a file that does not
    // exist.
    dialogues.answers = {video, app->dossier(), std::nullopt, app->fichier(QStringLiteral("absent.jpg"))};
    for (int i = 0; i < 4; ++i)
        f.BtnLecteur->click();
    // Only the existing file reaches the opener; the other three clicks open nothing and show no
    // prompt.
    QCOMPARE(lecteur.opened, QStringList{video});
    QCOMPARE(dialogues.shown.size(), size_t(4));
    QCOMPARE(dialogues.shown.at(0).filter, QString("Fichier Jpeg (*.jpg *.jpeg)"));
    QVERIFY(app->prompts.shown.empty());
}

QTEST_MAIN(TestPrisePhoto)
#include "test_wprisephoto.moc"
