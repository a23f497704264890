#include "reports/rangeesouple.h"

#include "platform/report/rows.h"
#include "platform/report/textfit.h"

#include <algorithm>

namespace rapports {

Tenue TenueTexte(const QString &texte, const report::FontSpec &f, double minSizePt, double largeurMm, double hauteurMm,
                 int lignesMax)
{
    Tenue t;
    t.hauteurMm = hauteurMm;
    // The lines the box was designed for at the font's size, and the room
    // left above and below them.
    int prevues = 1;
    while (report::linesHeightMm(prevues + 1, f) <= hauteurMm)
        ++prevues;
    const double marge = std::max(0.0, hauteurMm - report::linesHeightMm(prevues, f));
    // First on more lines at its own size, then smaller down to the floor.
    double hauteur = hauteurMm;
    for (const double plancher : {f.sizePt, minSizePt}) {
        for (int n = prevues; n <= std::max(prevues, lignesMax); ++n) {
            hauteur = std::max(hauteurMm, report::linesHeightMm(n, f) + marge);
            if (!report::fitText(texte, f, QSizeF(largeurMm, hauteur), true, plancher).overflow) {
                t.hauteurMm = hauteur;
                return t;
            }
        }
    }
    // Too long even on every line the row allows at the floor: the lines that
    // hold, the last one ending at a word with the mark.
    t.hauteurMm = hauteur;
    report::FontSpec petite = f;
    petite.sizePt = minSizePt > 0 ? std::min(minSizePt, f.sizePt) : f.sizePt;
    const double largeur = largeurMm - report::kWidthSafetyMm;
    const QStringList lignes = report::breakLines(texte, petite, largeur);
    int tiennent = 1;
    while (tiennent < lignes.size() && report::linesHeightMm(tiennent + 1, petite) <= hauteur)
        ++tiennent;
    QStringList gardees = lignes.mid(0, tiennent);
    QString derniere = gardees.takeLast();
    while (!derniere.isEmpty() && report::breakLines(derniere + MarqueCoupe, petite, largeur).size() > 1) {
        const int blanc = derniere.lastIndexOf(QLatin1Char(' '));
        derniere = blanc > 0 ? derniere.left(blanc) : QString();
    }
    gardees << (derniere + MarqueCoupe).trimmed();
    t.coupe = gardees.join(QLatin1Char('\n'));
    return t;
}

RangeeSouple::RangeeSouple(report::Band &b, int lignesMax) : m_band(b), m_hauteur(b.height), m_lignesMax(lignesMax)
{
    auto avant = std::move(b.beforePrint);
    b.beforePrint = [this, avant](report::Band &band, bool &imprime) {
        // Each row starts from the row as designed; the form's own hook may
        // then make it taller (a comment that grows), the texts add to that.
        band.height = m_hauteur;
        for (Texte &t : m_textes) {
            t.e->height = t.hauteur;
            *t.coupe = QString();
        }
        for (const Autre &a : m_etires)
            a.e->height = a.hauteur;
        for (const Autre &a : m_descendus)
            a.e->top = a.haut;
        for (const Autre &a : m_pieds)
            a.e->top = a.haut;
        if (avant)
            avant(band, imprime);
        if (imprime)
            ajuste(band);
    };
}

void RangeeSouple::ajoute(report::TextElement &e, int lignesMax)
{
    Texte t;
    t.e = &e;
    t.hauteur = e.height;
    t.lignesMax = lignesMax > 0 ? lignesMax : m_lignesMax;
    t.coupe = std::make_shared<QString>();
    auto imprime = e.onPrint;
    if (auto *d = dynamic_cast<report::DataText *>(&e)) {
        t.source = [this, d, imprime] {
            report::ReportRows *rows = d->source ? d->source : m_band.report().rows();
            QString s = rows ? report::DataText::formatValue(rows->value(d->field), d->maskKind, d->mask) : QString();
            if (imprime)
                imprime(s);
            return s;
        };
    } else if (auto *l = dynamic_cast<report::Label *>(&e)) {
        t.source = [l, imprime] {
            QString s = l->caption;
            if (imprime)
                imprime(s);
            return s;
        };
    }
    e.wordWrap = true;
    e.onPrint = [imprime, coupe = t.coupe](QString &s) {
        if (imprime)
            imprime(s);
        if (!coupe->isNull())
            s = *coupe;
    };
    m_textes.push_back(std::move(t));
}

void RangeeSouple::etire(report::Element &e)
{
    m_etires.push_back({&e, e.top, e.height});
}

void RangeeSouple::descend(report::Element &e)
{
    m_descendus.push_back({&e, e.top, e.height});
}

void RangeeSouple::pied(report::Element &e)
{
    m_pieds.push_back({&e, e.top, e.height});
}

void RangeeSouple::ajuste(report::Band &b)
{
    const double mm = b.report().unitMm();
    auto descendu = [this](const report::Element *e) {
        return std::any_of(m_descendus.begin(), m_descendus.end(), [e](const Autre &a) { return a.e == e; });
    };
    // How much the texts at the top of the row grow (what stands under them
    // goes down as much), and how much those under them grow in turn.
    double pousse = 0, dessous = 0;
    for (Texte &t : m_textes) {
        if (!t.source || !t.e->visible)
            continue;
        const Tenue tenue = TenueTexte(t.source(), t.e->font, t.e->minSizePt, t.e->width * mm, t.hauteur * mm,
                                       t.lignesMax);
        t.e->height = std::max(t.hauteur, tenue.hauteurMm / mm);
        *t.coupe = tenue.coupe;
        (descendu(t.e) ? dessous : pousse) = std::max(descendu(t.e) ? dessous : pousse, t.e->height - t.hauteur);
    }
    for (const Autre &a : m_etires)
        a.e->height += pousse + dessous;
    for (const Autre &a : m_descendus)
        a.e->top += pousse;
    for (const Autre &a : m_pieds)
        a.e->top += pousse + dessous;
    b.height += pousse + dessous;
}

} // namespace rapports
