#include "patients/wprteticbac.h"

#include "data/pictures.h"
#include "platform/report/colors.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"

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

// The texts of a label stay in the room left of the colour bar: a long
// name or service shrinks down to these sizes rather than run over it.
constexpr double kPlancherNom = 9;
constexpr double kPlancherValeur = 7;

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
    const double barre = largeur - 44;   // left of the colour bar
    auto &cadre = b.addShape(QStringLiteral("QRCadre"), report::ShapeKind::Rectangle, 0, 0, largeur - 1, 154);
    cadre.penColor = Qt::gray;
    cadre.penStyle = Qt::DotLine;
    QRPhoto = &b.addPicture(QStringLiteral("QRPhoto"), 8, 8, 98, 121);
    QRPhoto->stretch = true;
    // A long name (maiden name included) goes on two lines before it shrinks.
    QRNom = &formulaire::boite(b, QStringLiteral("QRNom"), 120, 4, barre - 8 - 120, 36, QString(),
                               formulaire::police(18, true));
    QRNom->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRNom->wordWrap = true;
    QRNom->minSizePt = kPlancherNom;
    // A label always prints: what even the floor cannot hold is cut at a word and marked.
    const char *libelles[5] = {"Service :", "Chambre :", "Médecin :", "N° Sécu :", "Né(e) le :"};
    const char *champs[5] = {"Service", "NumeroChambre", "Medecin", "NoSecu", "Datenaissance"};
    for (int i = 0; i < 5; ++i) {
        const double haut = 42 + i * 20;
        auto &l = b.addLabel(QStringLiteral("QRLib%1").arg(i + 1), 120, haut, QString::fromUtf8(libelles[i]),
                             formulaire::police(10));
        l.autoSize = true;
        auto &t = b.addDataText(QStringLiteral("QRVal%1").arg(i + 1), 200, haut, QString::fromLatin1(champs[i]),
                                formulaire::police(10, true));
        t.setGeometry(200, haut, barre - 8 - 200, 18);
        t.minSizePt = kPlancherValeur;
        if (i == 4)
            t.setDateMask(QStringLiteral("dd/MM/yyyy"));
    }
    QRCouleur = &b.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Rectangle, barre, 8, 28, 123);
    QRCouleur->brush = Qt::white;
    auto &ciseaux = b.addPicture(QStringLiteral("QRCiseaux"), 4, 138, 24, 16, Ciseaux());
    ciseaux.stretch = true;

    // Each band shows its own row of the form's query.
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

void TQREtiqBac::Ouvre(const QStringList &lignes, const QVariantMap &valeurs)
{
    Qetiq.Close();
    Qetiq.setSql(lignes.join(QLatin1Char('\n')));
    // Only the parameters the text names: the values of a selection
    // without its filter lines are left out.
    for (const QString &nom : Qetiq.paramNames())
        Qetiq.setParam(nom, valeurs.value(nom));
    Qetiq.Open();
}

QStringList TQREtiqBac::LignesPatient()
{
    return {QStringLiteral("select * From T_patient"), QStringLiteral("where nopatient = :nopatient")};
}

void TQREtiqBac::OuvrePatient(qint64 noPatient)
{
    Ouvre(LignesPatient(), {{QStringLiteral("nopatient"), noPatient}});
}

QString TQREtiqBac::LigneNom(const QString &nom, const QString &prenom, const QString &jeuneFille)
{
    QString t = nom + QLatin1Char(' ') + prenom;
    if (!jeuneFille.isEmpty())
        t += QStringLiteral(" (") + jeuneFille + QLatin1Char(')');
    return t;
}

SortieImpression ImprimeEtiquettes(db::Connection &c, const QStringList &lignes, const QVariantMap &valeurs,
                                   QWidget *parent)
{
    TQREtiqBac etat(c);
    etat.Ouvre(lignes, valeurs);
    OptionsImpression o;
    o.parent = parent;
    o.formulaire = etat.title;
    return ImprimeEtat(etat, o);
}
