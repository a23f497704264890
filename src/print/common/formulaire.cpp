/*
 * Layout helpers for report forms. They give font presets, labels of fixed size, height estimates
 * for text shrunk down to PlancherTexte, and the placement of a name that may grow from one line
 * to two or three. Tolerant readers turn dataset fields into values, with a default when the data
 * is missing. Entete gathers a patient's header fields and the dossier's print options. LitEntete
 * fills it from the patient and misc datasets, and its line methods return a single space when
 * their option is off.
 */
#include "print/common/formulaire.h"

#include "data/datamodule1.h"
#include "data/pictures.h"
#include "platform/db/dataset.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"

namespace formulaire {

report::FontSpec police(double pt, bool gras, bool italique)
{
    report::FontSpec f{QStringLiteral("Arial"), pt, gras};
    f.italic = italique;
    return f;
}

report::FontSpec etroite(double pt, bool gras)
{
    return report::FontSpec{QStringLiteral("Arial Narrow"), pt, gras};
}

report::FontSpec fixe(double pt, bool gras)
{
    return report::FontSpec{QStringLiteral("Courier New"), pt, gras};
}

report::Label &boite(report::Band &b, const QString &nom, double gauche, double haut, double largeur,
                     double hauteur, const QString &texte, const report::FontSpec &f)
{
    // addLabel positions the label from the text. Setting an explicit geometry and turning
    // autoSize off makes the label keep the given box.
    report::Label &l = b.addLabel(nom, gauche, haut, texte, f);
    l.setGeometry(gauche, haut, largeur, hauteur);
    l.autoSize = false;
    return l;
}

double HauteurTexte(const QString &texte, const report::FontSpec &f, double largeur, double hauteurMax)
{
    // The text is fitted with wrapping on and may shrink down to PlancherTexte. On overflow the
    // whole hauteurMax is returned; otherwise the result is the height of the fitted line count at
    // the fitted size, capped at hauteurMax.
    const report::FittedText t = report::fitText(texte, f, QSizeF(largeur, hauteurMax), true, PlancherTexte);
    if (t.overflow)
        return hauteurMax;
    report::FontSpec p = f;
    p.sizePt = t.sizePt;
    return std::min(hauteurMax, report::linesHeightMm(int(t.lines.size()), p));
}

double HauteurRichTexte(const QString &html, const report::FontSpec &f, double largeur, double hauteurMax)
{
    const report::FittedRichText t = report::fitRichText(html, f, QSizeF(largeur, hauteurMax), PlancherTexte);
    if (t.overflow)
        return hauteurMax;
    // The least height that holds it at that size, to a hundredth of a millimetre.
    report::FontSpec p = f;
    p.sizePt = t.sizePt;
    // Bisection between 0 and hauteurMax: a height that overflows becomes the lower bound, and one
    // that fits becomes the upper bound. Each step halves the gap, so starting from 30 mm about 12
    // steps reach 0.01 mm. The upper bound is returned.
    double bas = 0, haut = hauteurMax;
    while (haut - bas > 0.01) {
        const double milieu = (bas + haut) / 2;
        (report::fitRichText(t.html, p, QSizeF(largeur, milieu), 0).overflow ? bas : haut) = milieu;
    }
    return haut;
}

double DeuxLignes(const report::FontSpec &f)
{
    report::FontSpec p = f;
    // Two lines at the given size, or at the floor when the floor is smaller.
    p.sizePt = std::min(f.sizePt, PlancherTexte);
    return report::linesHeightMm(2, p);
}

report::Label &NomDeCase::declare(report::Band &b, const QString &nom, const QRectF &ligne, double largeurDeux,
                                  const report::FontSpec &f)
{
    m_ligne = ligne;
    // The two-line width is never narrower than the one-line box.
    m_largeurDeux = std::max(largeurDeux, ligne.width());
    m_label = &boite(b, nom, ligne.left(), ligne.top(), ligne.width(), ligne.height(), QString(), f);
    m_label->wordWrap = true;
    m_label->minSizePt = PlancherTexte;
    // The family and weight are kept so that place() can restore them after switching to the
    // narrow plain font.
    m_famille = f.family;
    m_gras = f.bold;
    return *m_label;
}

double NomDeCase::place(const QString &texte, double decalage, double plusBasMax)
{
    if (!m_label)
        return 0;
    // A previous place() may have left the narrow plain font, so the declared font is restored
    // before measuring.
    m_label->font.family = m_famille;
    m_label->font.bold = m_gras;
    report::FontSpec f = m_label->font;
    // On one line the box keeps the text's own height, as an unwrapped box
    // does: its own width when it holds there, else the width it has on two
    // lines, over the neighbours it hides.
    auto uneLigne = [&](bool tient) {
        for (report::Element *e : m_caches)
            e->visible = tient;
        m_label->wordWrap = false;
        m_label->setGeometry(m_ligne.left(), m_ligne.top() + decalage, tient ? m_ligne.width() : m_largeurDeux,
                             m_ligne.height());
        return 0.0;
    };
    // If the text fits on one line, shrinking no lower than the floor, it stays on one line at its
    // own width.
    if (!report::fitText(texte, f, m_ligne.size(), false, PlancherTexte).overflow)
        return uneLigne(true);
    report::FontSpec etroitePlancher = f;
    etroitePlancher.family = etroite(f.sizePt).family;
    etroitePlancher.bold = false;
    etroitePlancher.sizePt = std::min(f.sizePt, PlancherTexte);
    // Not even two lines of room under it: on one line, cut.
    if (m_ligne.height() + plusBasMax < report::linesHeightMm(2, etroitePlancher))
        return uneLigne(false);
    for (report::Element *e : m_caches)
        e->visible = false;
    m_label->wordWrap = true;
    // On two lines, narrow and plain: as large as they hold, never past two
    // lines at the floor.
    f.family = etroite(f.sizePt).family;
    f.bold = false;
    m_label->font.family = f.family;
    m_label->font.bold = false;
    // The height is what at most two narrow lines need, and never less than the one-line box.
    double h = std::max(m_ligne.height(), HauteurTexte(texte, f, m_largeurDeux, DeuxLignes(f)));
    // A name that two lines at the floor cannot hold (80 characters in a
    // 40 mm compartment) takes a third rather than leave the sheet unprinted.
    if (report::fitText(texte, f, QSizeF(m_largeurDeux, h), true, PlancherTexte).overflow) {
        report::FontSpec plancher = f;
        plancher.sizePt = std::min(f.sizePt, PlancherTexte);
        h = std::max(h, HauteurTexte(texte, f, m_largeurDeux, report::linesHeightMm(3, plancher)));
    }
    // The room what stands under it leaves: as many lines as it holds, cut.
    if (h - m_ligne.height() > plusBasMax)
        h = m_ligne.height() + plusBasMax;
    m_label->setGeometry(m_ligne.left(), m_ligne.top() + decalage, m_largeurDeux, h);
    return h - m_ligne.height();
}

bool PlaceNomEtiquette(report::Label &l, const QString &texte, const report::FontSpec &f, const QRectF &ligne,
                       double hauteurPlusieurs, double unite, double plancher)
{
    l.minSizePt = plancher;
    // Fit is tested without wrapping, in the box scaled by unite. If it fits, the label keeps the
    // given box and the function returns false. Otherwise the label wraps in the narrow plain font
    // over hauteurPlusieurs and returns true.
    const bool uneLigne =
        !report::fitText(texte, f, QSizeF(ligne.width() * unite, ligne.height() * unite), false, plancher).overflow;
    l.wordWrap = !uneLigne;
    l.font = f;
    if (uneLigne) {
        l.setGeometry(ligne.left(), ligne.top(), ligne.width(), ligne.height());
        return false;
    }
    l.font.family = etroite(f.sizePt).family;
    l.font.bold = false;
    l.setGeometry(ligne.left(), ligne.top(), ligne.width(), hauteurPlusieurs);
    return true;
}

namespace {
template <class F>
auto lit(db::Dataset &ds, const QString &colonne, F &&valeur) -> decltype(valeur(ds.FieldByName(colonne)))
{
    // An exception, an inactive dataset or an empty one gives the value-initialised result: an
    // empty string, 0, 0.0 or empty bytes.
    try {
        if (ds.Active() && !ds.IsEmpty())
            return valeur(ds.FieldByName(colonne));
    } catch (...) {
    }
    return {};
}
} // namespace

QString texte(db::Dataset &ds, const QString &colonne)
{
    return lit(ds, colonne, [](db::Field f) { return f.asString(); });
}

qint64 entier(db::Dataset &ds, const QString &colonne)
{
    return lit(ds, colonne, [](db::Field f) { return f.asLargeInt(); });
}

double reel(db::Dataset &ds, const QString &colonne)
{
    return lit(ds, colonne, [](db::Field f) { return f.asFloat(); });
}

// Any non-zero integer counts as set; a missing column or an empty dataset reads as false.
bool option(db::Dataset &ds, const QString &colonne) { return entier(ds, colonne) != 0; }

QString Entete::lignePharmacie() const
{
    return imprimerNomPharmacie ? pharmacie : QStringLiteral(" ");
}

QString Entete::ligneNaissance() const
{
    if (!imprimerNaissanceSexe)
        return QStringLiteral(" ");
    // Any sex not starting with "F" prints as "M"; a birth date of 0 prints " -".
    const QString t = sexe.startsWith(QLatin1Char('F')) ? QStringLiteral("F - Née le ") : QStringLiteral("M - Né le ");
    return t + (dateNaissance != 0 ? rtl::DateToStr(dateNaissance) : QStringLiteral(" -"));
}

QString Entete::ligneService() const
{
    if (!imprimerChambreService)
        return QStringLiteral(" ");
    QString t;
    // With an empty service the line starts with " Chambre : "; with both empty, the line is an
    // empty string rather than a space.
    if (!service.isEmpty())
        t = QStringLiteral("Service : ") + service;
    if (!chambre.isEmpty())
        t += QStringLiteral(" Chambre : ") + chambre + QLatin1Char(' ') + lit;
    return t;
}

QString Entete::chambreLit() const
{
    return QStringLiteral("Chambre : ") + chambre + QStringLiteral("   Lit : ") + lit;
}

QString Entete::lignePreparation(rtl::TDateTime jour, const QString &utilisateur) const
{
    if (!imprimerDatePreparation)
        return QStringLiteral(" ");
    return QStringLiteral("Préparé le ") + rtl::DateToStr(jour) + QStringLiteral(" par ") + utilisateur;
}

Entete LitEntete(db::Dataset &p, db::Dataset &m, bool avecPhoto)
{
    Entete e;
    e.nom = texte(p, QStringLiteral("NOM"));
    e.prenom = texte(p, QStringLiteral("PRENOM"));
    e.chambre = texte(p, QStringLiteral("NumeroChambre"));
    e.lit = texte(p, QStringLiteral("NumeroLit"));
    e.service = texte(p, QStringLiteral("SERVICE"));
    e.medecin = texte(p, QStringLiteral("Medecin"));
    e.commentaireCourt = texte(p, QStringLiteral("Commentairecourt"));
    e.identifiant = texte(p, QStringLiteral("Identifiant"));
    e.sexe = texte(p, QStringLiteral("SEXE"));
    e.dateNaissance = reel(p, QStringLiteral("DATENAISSANCE"));
    e.couleur = entier(p, QStringLiteral("COULEUR"));
    // HOR1 to HOR8 fill hor[0] to hor[7].
    for (int i = 1; i <= 8; ++i)
        e.hor[size_t(i - 1)] = int(entier(p, QStringLiteral("HOR%1").arg(i)));
    if (avecPhoto) {
        // An unreadable photo leaves the picture blank.
        const QByteArray blob = lit(p, QStringLiteral("PHOTOPATIENT"), [](db::Field f) { return f.asBytes(); });
        ChargeJpegChamp(blob, e.photo);
    }

    e.resnom = texte(m, QStringLiteral("RESNOM"));
    e.pharmacie = texte(m, QStringLiteral("PHARMACIE"));
    e.logoDossier = texte(m, QStringLiteral("LOGODOSSIER"));
    e.inverse = option(m, QStringLiteral("INVSERNOMETETS"));
    e.imprimerNomPharmacie = option(m, QStringLiteral("IMPRIMERNOMPHARMACIE"));
    e.imprimerNaissanceSexe = option(m, QStringLiteral("IMPRIMERNAISSANCESEXE"));
    e.imprimerChambreService = option(m, QStringLiteral("IMPRIMERCHAMBRESERVICE"));
    e.imprimerDatePreparation = option(m, QStringLiteral("IMPRIMERDATEPREPARATION"));
    e.logoEntete = int(entier(m, QStringLiteral("LOGOENTETE")));
    e.logoAlveole = int(entier(m, QStringLiteral("LOGOALVEOLE")));
    return e;
}

Entete LitEntete(TDatamodule1 &dm, bool avecPhoto)
{
    return LitEntete(dm.ADOpatient, dm.ADOmisc, avecPhoto);
}

} // namespace formulaire
