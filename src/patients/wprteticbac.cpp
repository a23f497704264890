#include "patients/wprteticbac.h"

#include "data/pictures.h"
#include "platform/report/colors.h"
#include "print/weekly/pagesetup.h"

#include <QPainter>

namespace {

// The scissors mark, drawn as a small picture.
QImage Ciseaux()
{
    QImage img(48, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QRectF(3, 3, 11, 11));
    p.drawEllipse(QRectF(3, 18, 11, 11));
    p.drawLine(QPointF(13, 11), QPointF(45, 22));
    p.drawLine(QPointF(13, 21), QPointF(45, 10));
    return img;
}

} // namespace

TQREtiqBac::TQREtiqBac(db::Connection &c) : Qetiq(&c), m_rows(Qetiq)
{
    title = QStringLiteral("Etiquette identification");
    page.units = report::Units::Pixels;
    setRows(&m_rows);
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };

    report::Band &b = detail();
    b.height = 155;
    b.keepWithChildren = true;
    const double largeur = (page.widthMm() - page.leftMm - page.rightMm) / page.unitMm();
    auto &cadre = b.addShape(QStringLiteral("QRCadre"), report::ShapeKind::Rectangle, 0, 0, largeur - 1, 154);
    cadre.penColor = Qt::gray;
    cadre.penStyle = Qt::DotLine;
    QRPhoto = &b.addPicture(QStringLiteral("QRPhoto"), 8, 8, 98, 121);
    QRPhoto->stretch = true;
    QRNom = &b.addLabel(QStringLiteral("QRNom"), 120, 6, QString(), {QStringLiteral("Arial"), 18, true});
    QRNom->autoSize = true;
    const char *libelles[5] = {"Service :", "Chambre :", "Médecin :", "N° Sécu :", "Né(e) le :"};
    const char *champs[5] = {"Service", "NumeroChambre", "Medecin", "NoSecu", "Datenaissance"};
    for (int i = 0; i < 5; ++i) {
        const double haut = 42 + i * 20;
        auto &l = b.addLabel(QStringLiteral("QRLib%1").arg(i + 1), 120, haut, QString::fromUtf8(libelles[i]),
                             {QStringLiteral("Arial"), 10});
        l.autoSize = true;
        auto &t = b.addDataText(QStringLiteral("QRVal%1").arg(i + 1), 200, haut, QString::fromLatin1(champs[i]),
                                {QStringLiteral("Arial"), 10, true});
        t.autoSize = true;
        if (i == 4)
            t.setDateMask(QStringLiteral("dd/MM/yyyy"));
    }
    QRCouleur = &b.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Rectangle, largeur - 44, 8, 28, 123);
    QRCouleur->brush = Qt::white;
    auto &ciseaux = b.addPicture(QStringLiteral("QRCiseaux"), 4, 138, 24, 16, Ciseaux());
    ciseaux.stretch = true;

    b.beforePrint = [this](report::Band &, bool &) {
        QRPhoto->clear();
        QImage photo;
        ChargeJpegChamp(Qetiq.FieldByName(QStringLiteral("PHOTOPATIENT")).asBytes(), photo);
        if (!photo.isNull())
            QRPhoto->image = photo;
        const qint64 couleur = Qetiq.FieldByName(QStringLiteral("COULEUR")).asLargeInt();
        QRCouleur->brush = report::storedColorOrWhite(couleur);
        QRNom->caption = LigneNom(Qetiq.FieldByName(QStringLiteral("NOM")).asString(),
                                  Qetiq.FieldByName(QStringLiteral("PRENOM")).asString(),
                                  Qetiq.FieldByName(QStringLiteral("JEUNEFILLE")).asString());
    };
}

void TQREtiqBac::OuvrePatient(qint64 noPatient)
{
    Qetiq.Close();
    Qetiq.setSql(QStringLiteral("select * From T_patient\nwhere nopatient = :nopatient"));
    Qetiq.setParam(QStringLiteral("nopatient"), noPatient);
    Qetiq.Open();
}

QString TQREtiqBac::LigneNom(const QString &nom, const QString &prenom, const QString &jeuneFille)
{
    QString t = nom + QLatin1Char(' ') + prenom;
    if (!jeuneFille.isEmpty())
        t += QStringLiteral(" (") + jeuneFille + QLatin1Char(')');
    return t;
}
