/*
 * Builds the list models' staging from a computed week. LignesListe walks the seven days and, for
 * each due line, calls EcritDetailPrintListe, which writes one detail line per dose time and sets
 * the Discontinu and StopEnCours marks in the week's TabHP or tabdis. PagineListe must run
 * afterwards, since it numbers the written details into pages.
 */
#include "print/weekly/semainierliste.h"

#include "data/dosetexts.h"

#include <algorithm>

void EcritDetailPrintListe(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                           bool &supplement)
{
    // The marks go where the day computation filed the line; the list sheets
    // print those of the organizer table only.
    bool *discontinu = nullptr, *stop = nullptr;
    // A line outside the organizer is found in TabHP by its prescription number as text; an
    // organizer line by its slot (1-based, 0 meaning none).
    if (l.horsPilulier()) {
        const QString cle = QString::number(l.NoPrescrip);
        auto it = std::find_if(s.TabHP.begin(), s.TabHP.end(), [&](const T_hp &h) { return h.CodeCIP == cle; });
        if (it != s.TabHP.end()) {
            discontinu = &it->Discontinu;
            stop = &it->StopEnCours;
        }
    } else if (const int r = s.slot(l.NoPrescrip)) {
        discontinu = &s.tabdis[size_t(r - 1)].Discontinu;
        stop = &s.tabdis[size_t(r - 1)].StopEnCours;
    }
    if (discontinu) {
        if (l.NonRenouvelable)
            *discontinu = true;
        if (ArreteDansLaSemaine(l, s.JourDepartSemaine))
            *stop = true;
    }

    // Dose times 1 to 8; a zero quantity or a time not served weekly writes nothing.
    for (int i = 1; i <= 8; ++i) {
        const double q = l.Qte[size_t(i - 1)];
        if (q == 0 || !HoraireHebdo(c.hor[size_t(i - 1)]))
            continue;
        // A line starting at a later dose time stops before it on its last
        // day, extra dose times included.
        if (RegleCompartiment(l, row.DateEtiq, i)) {
            LigneDetailPrint d;
            d.NoDistri = i;
            // The name "dose drug remark" is cut to 100 characters.
            d.Libelle = (TexteDose(q) + QLatin1Char(' ') + l.NomMed + QLatin1Char(' ') + l.Remarque).left(100);
            d.Qte = q;
            d.HorsPil = l.HorsPilulier;
            d.Aubesoin = l.Aubesoin;
            d.Manuel = l.Manuel;
            row.Details.push_back(std::move(d));
        }
        // Set for any dose time 5 to 8 with a quantity on a weekly time, whether or not
        // RegleCompartiment wrote the line that day.
        if (i >= 5)
            supplement = true;
    }
}

std::vector<LignePrint> LignesListe(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                   bool &supplement)
{
    std::vector<LignePrint> rows;
    int numero = 1;
    // Row 1 is the last day: with a Monday start, row 1 is Sunday and row 7 Monday.
    for (int k = JoursParPage; k >= 1; --k) {
        LignePrint row;
        row.Numero = numero++;
        row.DateEtiq = s.JourDepartSemaine + (k - 1);
        for (const LigneSemainier &l : s.lignes) {
            if (!l.dansSesDates(row.DateEtiq))
                continue;
            bool garde = jour.ligneDue(l, row.DateEtiq, c.presence);
            if (c.nePasImprimerHP && l.HorsPilulier)
                garde = false;
            if (!c.auBesoinSurAlveole && l.Aubesoin)
                garde = false;
            if (garde) {
                // With queLesHP, a kept organizer line is neither written nor marked.
                if (!c.queLesHP || l.HorsPilulier)
                    EcritDetailPrintListe(row, l, s, c, supplement);
            } else if (const int r = s.slot(l.NoPrescrip)) {
                s.tabdis[size_t(r - 1)].Discontinu = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int PagineListe(std::vector<LignePrint> &rows)
{
    int pages = 0;
    // Only compartments 1 to 4 are paged; lines of times 5 to 8 keep their NoPage.
    for (LignePrint &row : rows)
        for (int c = 1; c <= 4; ++c) {
            int n = 0;
            for (LigneDetailPrint &d : row.Details)
                if (d.NoDistri == c)
                    d.NoPage = n++ / LignesParPage + 1;
            if (n > 0)
                pages = std::max(pages, (n - 1) / LignesParPage + 1);
        }
    return pages;
}
