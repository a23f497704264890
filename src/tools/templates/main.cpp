// Writes empty dossier files from the declared dossier tables: each argument
// is the path of one file to write ("BaseVide.mdb", "BaseBelgique.mdb").

#include "data/dossierschema.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    QTextStream err(stderr);
    if (files.isEmpty()) {
        err << "usage: velma_templates_gen <file.mdb>...\n";
        return 2;
    }
    try {
        for (const QString &f : files)
            EcritBaseVide(f);
    } catch (const db::DbError &e) {
        err << e.message() << " " << e.detail() << "\n";
        return 1;
    }
    return 0;
}
