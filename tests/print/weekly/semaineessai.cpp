#include "semaineessai.h"

#include "platform/db/dataset.h"

#include <QStringList>
#include <QVariantList>

namespace essai {

int Patient(TDatamodule1 &dm, const QString &nom, const QString &prenom, const QString &chambre,
            std::array<int, 8> hor)
{
    QStringList cols{QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("NUMEROCHAMBRE")};
    QVariantList vals{nom, prenom, chambre};
    for (int i = 1; i <= 8; ++i) {
        cols << QStringLiteral("HOR%1").arg(i);
        vals << hor[size_t(i - 1)];
    }
    for (int j = 1; j <= 7; ++j) {
        cols << QStringLiteral("RES%1").arg(j) + QLatin1Char('1');
        vals << -1;
    }
    QStringList marques;
    for (int i = 0; i < cols.size(); ++i)
        marques << QStringLiteral("?");
    dm.ADOConnection1.exec(QStringLiteral("insert into T_PATIENT (%1) values (%2)")
                               .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                           vals);
    const int no = int(dm.ADOConnection1.lastInsertId());
    dm.ADOpatient.Refresh();
    return no;
}

int AjouteLigne(TDatamodule1 &dm, int noPatient, const Ligne &l)
{
    QStringList cols{QStringLiteral("NOPATIENT"), QStringLiteral("NOMMED"), QStringLiteral("CODECIP"),
                     QStringLiteral("ORDRE"), QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN"),
                     QStringLiteral("NUMEROORDO"), QStringLiteral("AUBESOIN"), QStringLiteral("HORSPILULIER"),
                     QStringLiteral("MANUEL"), QStringLiteral("APILER"), QStringLiteral("CODAGEPRESCRIPTION"),
                     QStringLiteral("INDEXDEBUT"), QStringLiteral("REMARQUE"), QStringLiteral("DATERENOUVELLE")};
    QVariantList vals{noPatient, l.nom, l.cip, l.ordre, l.debut, l.fin, l.numeroOrdo,
                      l.aubesoin ? -1 : 0, l.horsPilulier ? -1 : 0, l.manuel ? -1 : 0, l.apiler ? -1 : 0,
                      l.codage, l.indexDebut, l.remarque, l.dateRenouvelle};
    for (int i = 1; i <= 8; ++i) {
        cols << QStringLiteral("QTE%1").arg(i);
        vals << l.qte[size_t(i - 1)];
    }
    for (int i = 1; i <= 4; ++i) {
        cols << QStringLiteral("HEUREDIV%1").arg(i);
        vals << l.heures[size_t(i - 1)];
    }
    QStringList marques;
    for (int i = 0; i < cols.size(); ++i)
        marques << QStringLiteral("?");
    dm.ADOConnection1.exec(QStringLiteral("insert into T_PRESCRIPTION (%1) values (%2)")
                               .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                           vals);
    return int(dm.ADOConnection1.lastInsertId());
}

void Option(TDatamodule1 &dm, const QString &colonne, bool valeur)
{
    dm.ADOmisc.First();
    dm.ADOmisc.Edit();
    dm.ADOmisc.FieldByName(colonne).setValue(valeur);
    dm.ADOmisc.Post();
}

void Positionne(TDatamodule1 &dm, int noPatient)
{
    dm.ADOpatient.Refresh();
    dm.ADOpatient.Locate(QStringLiteral("NOPATIENT"), noPatient);
}

} // namespace essai
