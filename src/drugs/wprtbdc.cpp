/*
 * Builds the printed supply order from one order and the pharmacy's details. The constructor keeps
 * the lines that have a quantity, turns them into rows keyed CODE, LIBELLE and QTE, and lays out
 * four bands on an A4 portrait page measured in millimetres: title, column titles, detail and page
 * footer. The detail band's data texts read those same keys, so renaming a key in the rows means
 * renaming it in the detail band too. The shared page setup of the report group is applied through
 * onStart, when the report starts.
 */
#include "drugs/wprtbdc.h"

#include "platform/rtl/format.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"

namespace {

using formulaire::boite;
using formulaire::police;

constexpr double kLargeur = 194;   // mm between the 8 mm margins of an A4 portrait page
// Columns as left edge and width: code 0 to 45, label 47 to 169, quantity 171 to 194, with 2 mm
// gaps between them; kQte + kLargeurQte equals kLargeur, so the quantity column ends at the right
// edge of the frame.
constexpr double kCode = 0, kLargeurCode = 45;
constexpr double kLibelle = 47, kLargeurLibelle = 122;
constexpr double kQte = 171, kLargeurQte = 23;

} // namespace

// A missing quantity counts as 0 through value_or, so lines with no quantity and lines with 0 are
// both dropped, and the rest keep their order. For example, quantities {3, none, 0, 5} give two
// lines, with 3 and 5.
std::vector<LigneBdc> TQRbdc::LignesImprimees(const CommandeBdc &c)
{
    std::vector<LigneBdc> r;
    for (const LigneBdc &l : c.lignes)
        if (l.qte.value_or(0) != 0)
            r.push_back(l);
    return r;
}

TQRbdc::TQRbdc(CommandeBdc commande, CoordonneesBdc coordonnees)
    : m_commande(std::move(commande)), m_coord(std::move(coordonnees))
{
    title = QStringLiteral("Commande");
    page.units = report::Units::Millimetres;
    page.landscape = false;
    page.topMm = page.bottomMm = 10;
    page.leftMm = page.rightMm = 8;
    designedBin = QStringLiteral("First");
    // Only printed lines become rows, so every l.qte here holds a value and can be dereferenced
    // without a check.
    for (const LigneBdc &l : LignesImprimees(m_commande))
        m_rows.append({{QStringLiteral("CODE"), l.code},
                       {QStringLiteral("LIBELLE"), l.libelle},
                       {QStringLiteral("QTE"), *l.qte}});
    setRows(&m_rows);

    // The pharmacy and the order.
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 62;
    boite(t, QStringLiteral("QRTitre"), 0, 0, kLargeur, 10, QStringLiteral("Commande"), police(18, true)).alignment =
        Qt::AlignHCenter;
    t.addShape(QStringLiteral("QRCadreClient"), report::ShapeKind::Rectangle, 0, 13, 110, 36);
    // Each pharmacy line is a 106 mm box starting 2 mm inside the 110 mm frame drawn above, so the
    // text stays inside the rectangle.
    auto ligne = [&](const QString &nom, double haut, const QString &valeur, bool gras = false) {
        auto &l = boite(t, nom, 2, haut, 106, 5.5, valeur, police(10, gras));
        l.minSizePt = 7;
    };
    ligne(QStringLiteral("QRCodeClient"), 14, QStringLiteral("Code client : ") + m_coord.codeClient, true);
    ligne(QStringLiteral("QRNomClient"), 20, m_coord.nomClient, true);
    ligne(QStringLiteral("QRAdresse"), 26, m_coord.adresse);
    // trimmed drops the joining space when one part is empty: an empty postal code with town
    // "Lyon" gives "Lyon", not " Lyon".
    ligne(QStringLiteral("QRVille"), 32, (m_coord.cp + QLatin1Char(' ') + m_coord.ville).trimmed());
    ligne(QStringLiteral("QREmail"), 38, m_coord.emailClient);
    // With no telephone number the line stays blank instead of showing a bare "Tél. :".
    ligne(QStringLiteral("QRTel"), 43, m_coord.tel.isEmpty() ? QString() : QStringLiteral("Tél. : ") + m_coord.tel);
    boite(t, QStringLiteral("QRDateLib"), 115, 14, 22, 5.5, QStringLiteral("Date :"), police(10));
    boite(t, QStringLiteral("QRDate"), 137, 14, 57, 5.5,
          rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), m_commande.dateCommande), police(10, true));
    boite(t, QStringLiteral("QRNumeroLib"), 115, 20, 22, 5.5, QStringLiteral("N° :"), police(10));
    boite(t, QStringLiteral("QRNumero"), 137, 20, 57, 5.5, QString::number(m_commande.noCommande), police(10, true));
    // Under the date and the number, right of the pharmacy's box, the place
    // of the supplier's logo: the program has none, the place stays empty.
    boite(t, QStringLiteral("QRRemarqueLib"), 0, 51, 22, 5.5, QStringLiteral("Remarque :"), police(10));
    // The remark starts after the 22 mm label and takes the remaining 172 mm of width, wrapping
    // within its 10 mm height.
    auto &remarque = boite(t, QStringLiteral("QRRemarque"), 22, 51, kLargeur - 22, 10, m_commande.remarque, police(10));
    remarque.wordWrap = true;
    remarque.minSizePt = 7;

    // Column titles.
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 8;
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 7.5);
    boite(c, QStringLiteral("QRTitreCode"), kCode + 1, 1.2, kLargeurCode, 5, QStringLiteral("Code"), police(10, true));
    boite(c, QStringLiteral("QRTitreLibelle"), kLibelle, 1.2, kLargeurLibelle, 5, QStringLiteral("Libellé"),
          police(10, true));
    // The width is cut by 1 mm so the right-aligned title sits 1 mm inside the frame, matching the
    // code title's 1 mm offset on the left; the detail quantity uses the same width.
    boite(c, QStringLiteral("QRTitreQte"), kQte, 1.2, kLargeurQte - 1, 5, QStringLiteral("Quantité"), police(10, true))
        .alignment = Qt::AlignRight;

    // One row per line ordered; a long label wraps onto a second line.
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    // The texts are 9.5 mm tall starting at 1 mm, which leaves room for a wrapped second line
    // inside the 11 mm band; the rule at 10.8 mm separates one row from the next.
    d.height = 11;
    d.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 10.8, kLargeur, 0.2);
    // Returns the new element so the caller can adjust it further, as the quantity column does
    // with its right alignment.
    auto champ = [&](const QString &nom, const QString &colonne, double gauche, double largeur) -> report::DataText & {
        auto &e = d.add<report::DataText>(nom);
        e.setGeometry(gauche, 1, largeur, 9.5);
        e.field = colonne;
        e.font = police(10);
        e.wordWrap = true;
        e.minSizePt = 7;
        return e;
    };
    champ(QStringLiteral("QRCode"), QStringLiteral("CODE"), kCode + 1, kLargeurCode);
    champ(QStringLiteral("QRLibelle"), QStringLiteral("LIBELLE"), kLibelle, kLargeurLibelle);
    champ(QStringLiteral("QRQte"), QStringLiteral("QTE"), kQte, kLargeurQte - 1).alignment = Qt::AlignRight;

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 1.5, 80, 4.5);
    date.font = police(8);
    date.prefix = QStringLiteral("Imprimé le ");
    date.format = QStringLiteral("dd/MM/yyyy à HH:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(kLargeur - 40, 1.5, 40, 4.5);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;

    // The page setup is not applied here in the constructor but when the report starts, using the
    // Rapports group's settings.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };
}
