#pragma once

#include <QSqlDatabase>
#include <QString>

// Where the business data lives: a SQLite file (any text that is not a
// postgresql:// URL) or a PostgreSQL database
// (postgresql://user[:password]@host[:port]/database).
class DatabaseLocation final {
public:
    // Throws std::invalid_argument for an empty text or a malformed URL.
    static DatabaseLocation parse(const QString &text);

    bool isPostgres() const { return m_postgres; }
    QString describe() const; // for logs: no password

    // Opens a connection under the given Qt connection name, ready for use:
    // SQLite in WAL mode with the busy timeout and foreign keys on.
    // Throws std::runtime_error when the database cannot be opened.
    QSqlDatabase open(const QString &connectionName, int busyTimeoutMs = 5000) const;

private:
    bool m_postgres = false;
    QString m_path;
    QString m_host;
    int m_port = 5432;
    QString m_user;
    QString m_password;
    QString m_database;
};
