#pragma once
// The program's open dossier reduced to what the page setup reads of it:
// its monochrome option (T_MISC.IMPRESSIONNB), for the length of a test.

#include "data/datamodule1.h"

#include <QTemporaryDir>

class DossierMonochrome {
public:
    explicit DossierMonochrome(bool monochrome)
    {
        m_dm.ADOConnection1.open(m_dir.filePath(QStringLiteral("nb.vlq")), db::Connection::Mode::Create);
        m_dm.ADOConnection1.exec(QStringLiteral("create table T_MISC (NOMISC integer primary key, IMPRESSIONNB integer)"));
        m_dm.ADOConnection1.exec(QStringLiteral("insert into T_MISC (IMPRESSIONNB) values (?)"), {monochrome ? -1 : 0});
        m_avant = Datamodule1;
        Datamodule1 = &m_dm;
    }
    ~DossierMonochrome() { Datamodule1 = m_avant; }
    DossierMonochrome(const DossierMonochrome &) = delete;
    DossierMonochrome &operator=(const DossierMonochrome &) = delete;

private:
    QTemporaryDir m_dir;
    TDatamodule1 m_dm;
    TDatamodule1 *m_avant = nullptr;
};
