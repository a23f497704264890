#include "print/common/listecoches.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/ordrenoms.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QAbstractItemDelegate>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

const std::array<QString, 4> CaptionsTriHebdo = {
    QStringLiteral("Tri par ordre alphabétique"), QStringLiteral("Tri par numéro de chambre"),
    QStringLiteral("Tri par service"), QStringLiteral("Tri par médecin"),
};
const std::array<QString, 4> CaptionsTrier = {
    QStringLiteral("Trier par ordre alphabétique"), QStringLiteral("Trier par numéro de chambre"),
    QStringLiteral("Trier par service"), QStringLiteral("Trier par médecin"),
};
namespace {
// The resident's name as the lists sort it: surname then first name, in French order.
QString NomPrenom()
{
    return db::ParNom(QStringLiteral("nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom"));
}
} // namespace

const std::array<QString, 4> OrdresTri = {
    QStringLiteral("Order by ") + NomPrenom(),
    QStringLiteral("Order by Numerochambre,") + NomPrenom(),
    QStringLiteral("Order by ") + db::ParNom(QStringLiteral("Service")) + QLatin1Char(',') + NomPrenom(),
    QStringLiteral("Order by ") + db::ParNom(QStringLiteral("Medecin")) + QLatin1Char(',') + NomPrenom(),
};

ListeCochePatients::ListeCochePatients(db::Connection &connexion, const std::array<QString, 4> &captions,
                                       const std::array<QString, 4> &ordres)
    : Captions(captions), Ordres(ordres), m_connexion(connexion)
{
}

QString ListeCochePatients::Libelle(const QString &nom, const QString &prenom, const QString &chambre)
{
    return nom + QLatin1Char(' ') + prenom + QStringLiteral(" (") + chambre + QLatin1Char(')');
}

void ListeCochePatients::Charger()
{
    Numeros.clear();
    Lignes.clear();
    Services.clear();
    Coches.clear();
    // The query lines come from the main window, never from what the user types.
    RequeteListe base{RequeteDeBase, ParametresRequete};
    if (source)
        base = source();
    QStringList lignes = base.lignes;
    if (Tri >= 0 && Tri < int(Ordres.size()))
        lignes << Ordres[size_t(Tri)];
    db::Dataset q(&m_connexion);
    q.setSql(lignes.join(QLatin1Char('\n')));
    for (auto it = base.params.cbegin(); it != base.params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    bool tropLong = false;
    for (q.First(); !q.Eof(); q.Next()) {
        const int no = q.FieldByName(QStringLiteral("NOPATIENT")).asInteger();
        if (FiltrePatient != 0 && no != FiltrePatient)
            continue;
        if (count() >= CapaciteListe) {
            tropLong = true;
            break;
        }
        Numeros.push_back(no);
        Services << q.FieldByName(QStringLiteral("SERVICE")).asString();
        Lignes << Libelle(q.FieldByName(QStringLiteral("NOM")).asString(),
                          q.FieldByName(QStringLiteral("PRENOM")).asString(),
                          q.FieldByName(QStringLiteral("NumeroChambre")).asString());
        Coches.push_back(false);
    }
    q.Close();
    if (tropLong)
        ui::prompts().warning(QStringLiteral("La liste ne peut montrer que %1 patients : les suivants n'y figurent pas. "
                                             "Filtrez la liste des patients de la fenêtre principale.")
                                  .arg(CapaciteListe));
    if (CocheSiSeul && count() == 1)
        Coches[0] = true;
}

void ListeCochePatients::toutCocher(bool coche)
{
    std::fill(Coches.begin(), Coches.end(), coche);
}

std::vector<PatientCoche> ListeCochePatients::patientsCoches() const
{
    std::vector<PatientCoche> v;
    for (size_t i = 0; i < Coches.size(); ++i)
        if (Coches[i])
            v.emplace_back(Numeros[i], Lignes[int(i)]);
    return v;
}

namespace {

// The list's lines as the style draws them, with room above the text for the
// accents of capitals ("É", "Ü"), which rise past the ascent of many faces
// and were cut by a line only as high as the font.
class DelegueLigne : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        const int depasse = std::max(0, -fm.tightBoundingRect(QStringLiteral("ÉÜÇÂÅ")).top() - fm.ascent());
        // The text is centred: as much room below as above.
        s.setHeight(std::max(s.height(), fm.height() + 2 * depasse + 4));
        return s;
    }
};

} // namespace

ModeleListeCoches::ModeleListeCoches(ListeCochePatients &liste, QObject *parent)
    : QAbstractListModel(parent), m_liste(liste)
{
}

int ModeleListeCoches::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_liste.count();
}

QVariant ModeleListeCoches::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_liste.count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_liste.Lignes[index.row()];
    if (role == Qt::CheckStateRole)
        return m_liste.Coches[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ModeleListeCoches::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_liste.count())
        return false;
    m_liste.Coches[size_t(index.row())] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ModeleListeCoches::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void ModeleListeCoches::recharge()
{
    beginResetModel();
    endResetModel();
}

CadreListePatients::CadreListePatients(ListeCochePatients &l, QWidget *parent) : QWidget(parent), liste(l)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    ComboTri = new QComboBox(this);
    for (const QString &t : liste.Captions)
        ComboTri->addItem(t);
    ComboTri->setCurrentIndex(std::clamp(liste.Tri, -1, int(liste.Captions.size()) - 1));
    auto *haut = new QHBoxLayout;
    haut->addWidget(ComboTri);
    haut->addStretch(1);
    v->addLayout(haut);

    modele = new ModeleListeCoches(liste, this);
    CBListe = new QListView(this);
    CBListe->setModel(modele);
    CBListe->setItemDelegate(new DelegueLigne(CBListe));
    CBListe->setFlow(QListView::TopToBottom);
    CBListe->setWrapping(true);
    CBListe->setResizeMode(QListView::Adjust);
    CBListe->setUniformItemSizes(true);
    // A name too long for the room the list has is cut in its middle: the
    // room number, at the end of the line, stays visible.
    CBListe->setTextElideMode(Qt::ElideMiddle);
    CBListe->viewport()->installEventFilter(this);
    v->addWidget(CBListe, 1);

    auto *bas = new QHBoxLayout;
    Button4 = new QPushButton(QStringLiteral("&Tout sélectionner"), this);
    Button5 = new QPushButton(QStringLiteral("Tout &déselectionner"), this);
    bas->addWidget(Button4);
    bas->addWidget(Button5);
    bas->addStretch(1);
    v->addLayout(bas);

    connect(ComboTri, &QComboBox::currentIndexChanged, this, [this] {
        if (m_charge)
            ui::execute([this] { ChargerPatient(); });
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        liste.toutCocher(true);
        modele->recharge();
    });
    connect(Button5, &QPushButton::clicked, this, [this] {
        liste.toutCocher(false);
        modele->recharge();
    });
}

void CadreListePatients::ChargerPatient()
{
    m_charge = true;
    liste.Tri = ComboTri->currentIndex();
    try {
        if (charge)
            charge();
        else
            liste.Charger();
    } catch (...) {
        modele->recharge();
        throw;
    }
    modele->recharge();
    // The columns follow the longest line of the new list.
    replace();
}

QSize CadreListePatients::tailleLigne(int ligne) const
{
    QStyleOptionViewItem opt;
    opt.initFrom(CBListe);
    opt.widget = CBListe;
    opt.font = CBListe->font();
    opt.fontMetrics = CBListe->fontMetrics();
    return CBListe->itemDelegate()->sizeHint(opt, modele->index(ligne));
}

void CadreListePatients::placeColonnes(int largeurFenetre)
{
    m_largeurFenetre = largeurFenetre;
    m_colonnes = 0;
    place(ListeCochePatients::Colonnes(largeurFenetre));
}

void CadreListePatients::placeEnColonnes(int colonnes)
{
    m_colonnes = std::max(1, colonnes);
    place(m_colonnes);
}

void CadreListePatients::replace()
{
    if (m_colonnes > 0)
        place(m_colonnes);
    else if (m_largeurFenetre >= 0)
        place(ListeCochePatients::Colonnes(m_largeurFenetre));
}

void CadreListePatients::place(int colonnes)
{
    const int largeur = CBListe->viewport()->width() - 8;
    // A line as high as the style draws it: the accents of "É" or "Ü" and
    // the check box stay inside.
    int hauteur = 22;
    int plusLongue = 0;
    if (liste.count() > 0) {
        // The room a line needs besides its text (check box, margins) is the
        // same for every line; the texts are measured alone.
        const QSize premiere = tailleLigne(0);
        hauteur = std::max(hauteur, premiere.height() + 2);
        const QFontMetrics fm = CBListe->fontMetrics();
        const int autour = premiere.width() - fm.horizontalAdvance(liste.Lignes.first());
        for (const QString &l : liste.Lignes)
            plusLongue = std::max(plusLongue, fm.horizontalAdvance(l));
        plusLongue += autour + 2;
    }
    // Each column gets its share of the window; a longer line widens them
    // while the columns the list needs still fit its width, and only past
    // that is a name cut (in its middle, the room staying visible).
    const int parColonne = std::max(1, CBListe->viewport()->height() / hauteur);
    const int utiles = std::clamp((liste.count() + parColonne - 1) / parColonne, 1, colonnes);
    const int part = std::max(120, largeur / colonnes);
    const QSize grille(std::max(part, std::min(plusLongue, largeur / utiles)), hauteur);
    if (CBListe->gridSize() != grille)
        CBListe->setGridSize(grille);
}

bool CadreListePatients::eventFilter(QObject *o, QEvent *e)
{
    // The columns are placed again once the list has its real width (the
    // window is laid out after its constructor has placed them).
    if (o == CBListe->viewport() && e->type() == QEvent::Resize)
        replace();
    return QWidget::eventFilter(o, e);
}

QString CadreListePatients::texte(int ligne) const
{
    return modele->index(ligne).data(Qt::DisplayRole).toString();
}

bool CadreListePatients::coche(int ligne) const
{
    return modele->index(ligne).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CadreListePatients::coche(int ligne, bool valeur)
{
    modele->setData(modele->index(ligne), valeur ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}
