/*
 * The exception text is the message with the detail appended in square brackets when there is one;
 * message() and detail() keep both apart.
 */
#include "platform/db/dberror.h"

namespace db {

DbError::DbError(Kind kind, const QString &message, const QString &detail)
    : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral(" [") + detail + QStringLiteral("]"))
                             .toStdString()),
      m_kind(kind), m_message(message), m_detail(detail)
{
}

} // namespace db
