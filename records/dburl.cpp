#include "records/dburl.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

QString DbTarget::url() const {
    switch (kind) {
        case Kind::Sqlite:
            return QStringLiteral("sqlite:%1").arg(path);
        case Kind::Postgres: {
            // Put together by QUrl: an IPv6 host is bracketed and a character that means something
            // in a URL ('@', '?', '%' in a name) is escaped, and so are blanks and other non-ASCII
            // characters (parse() trims the text), so the printed form reads back the same.
            QUrl url;
            url.setScheme(QStringLiteral("postgresql"));
            url.setUserName(user);
            url.setHost(host);
            url.setPort(port);
            url.setPath(QLatin1Char('/') + database);
            const QString text = url.toString(QUrl::EncodeSpaces | QUrl::EncodeUnicode);
            QStringList query;
            for (const auto &[key, value] : options) {
                query << key + QLatin1Char('=') + QString::fromUtf8(QUrl::toPercentEncoding(value, "/:"));
            }
            return query.isEmpty() ? text : text + QLatin1Char('?') + query.join(QLatin1Char('&'));
        }
        case Kind::None:
            break;
    }
    return QString();
}

DbTarget DbTarget::sqlite(const QString &path) {
    DbTarget target;
    target.kind = Kind::Sqlite;
    target.path = path;
    return target;
}

QString DbTarget::withoutPassword(const QString &text) {
    // postgresql://USER:PASSWORD@HOST...: everything between the user's colon and the last '@'
    // before the path; and a password keyword in the query.
    static const QRegularExpression userInfo(QStringLiteral("^([a-z]+://[^/?#:@]*):[^/?#]*@"));
    static const QRegularExpression keyword(QStringLiteral("([?&]password=)[^&#]*"));
    return QString(text)
        .replace(userInfo, QStringLiteral("\\1:***@"))
        .replace(keyword, QStringLiteral("\\1***"));
}

QString DbTarget::conninfoValue(const QString &value) {
    static const QRegularExpression plain(QStringLiteral("^[^\\s'\\\\]+$"));
    if (plain.match(value).hasMatch()) {
        return value;
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

namespace {

// The URL's query as libpq keywords. A password never travels in a URL, and the Qt driver
// reads ';' as a separator, so neither may appear.
bool parseQuery(const QUrl &url, const QString &shown, DbTarget *target, QString *error) {
    static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!keyword.match(key).hasMatch()) {
            *error = QCoreApplication::translate("DbTarget", "'%1': '%2' is not a connection keyword")
                         .arg(shown, key);
            return false;
        }
        if (key == QLatin1String("password")) {
            *error = QCoreApplication::translate(
                         "DbTarget", "'%1' holds a password: keep it in ~/.pgpass or PGPASSWORD instead")
                         .arg(shown);
            return false;
        }
        if (value.contains(QLatin1Char(';'))) {
            *error = QCoreApplication::translate("DbTarget", "'%1': the value of %2 may not hold ';'")
                         .arg(shown, key);
            return false;
        }
        target->options.append({key, value});
    }
    return true;
}

// An address QUrl reads but that names no server libpq can reach, or that prints back as
// another: an IPvFuture literal ("[v1.x]", which QUrl prints without its brackets) or an IPv6
// zone holding '/', '?', '#' or '@' (printed bare, so the printed URL names no server).
bool usableHost(const QUrl &url) {
    const QString host = url.host();
    const bool futureLiteral = url.authority(QUrl::FullyEncoded).contains(QLatin1Char('[')) &&
                               host.startsWith(QLatin1Char('v'), Qt::CaseInsensitive);
    if (futureLiteral) {
        return false;
    }
    QUrl printed;
    printed.setScheme(QStringLiteral("postgresql"));
    printed.setHost(host);
    const QUrl reread(printed.toString(QUrl::EncodeSpaces | QUrl::EncodeUnicode), QUrl::StrictMode);
    return reread.isValid() && reread.host() == host;
}

bool parsePostgres(const QString &text, DbTarget *target, QString *error) {
    const QUrl url(text, QUrl::StrictMode);
    const QString shown = DbTarget::withoutPassword(text);
    const QString database = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty()) {
        *error = QCoreApplication::translate("DbTarget",
                                             "'%1' names no server: write postgresql://USER@HOST:PORT/DBNAME")
                     .arg(shown);
        return false;
    }
    if (!usableHost(url)) {
        *error = QCoreApplication::translate(
                     "DbTarget",
                     "'%1' names a server address that cannot be used: write a host name, an IPv4 "
                     "or an IPv6 address")
                     .arg(shown);
        return false;
    }
    if (!url.password().isEmpty()) {
        *error = QCoreApplication::translate(
                     "DbTarget", "'%1' holds a password: keep it in ~/.pgpass or PGPASSWORD instead")
                     .arg(shown);
        return false;
    }
    if (database.isEmpty() || database.contains(QLatin1Char('/'))) {
        *error = QCoreApplication::translate(
                     "DbTarget", "'%1' names no database: write postgresql://USER@HOST:PORT/DBNAME")
                     .arg(shown);
        return false;
    }
    // QUrl prints a noncharacter (U+FFFF, U+3FFFF...) as half of a pair, which reads back as
    // another name; no user or database is called that.
    for (const QString &name : {url.userName(), database}) {
        const QVector<uint> codePoints = name.toUcs4();
        if (std::any_of(codePoints.cbegin(), codePoints.cend(),
                        [](uint c) { return QChar::isNonCharacter(c) || QChar::isSurrogate(c); })) {
            *error = QCoreApplication::translate("DbTarget", "'%1' holds a name that is not text").arg(shown);
            return false;
        }
    }
    DbTarget parsed;
    if (!parseQuery(url, shown, &parsed, error)) {
        return false;
    }
    parsed.kind = DbTarget::Kind::Postgres;
    parsed.host = url.host();
    parsed.port = url.port(5432);
    parsed.database = database;
    parsed.user = url.userName();
    *target = parsed;
    return true;
}

}  // namespace

bool DbTarget::parse(const QString &text, DbTarget *target, QString *error) {
    const QString trimmed = text.trimmed();
    *target = DbTarget();
    if (trimmed.startsWith(QLatin1String("sqlite:"))) {
        const QString path = trimmed.mid(7);
        if (path.isEmpty()) {
            *error =
                QCoreApplication::translate("DbTarget", "'%1' names no file: write sqlite:PATH").arg(text);
            return false;
        }
        *target = sqlite(path);
        return true;
    }
    if (trimmed.startsWith(QLatin1String("postgresql://")) ||
        trimmed.startsWith(QLatin1String("postgres://"))) {
        return parsePostgres(trimmed, target, error);
    }
    *error =
        QCoreApplication::translate(
            "DbTarget", "'%1' is not a database URL: write sqlite:PATH or postgresql://USER@HOST:PORT/DBNAME")
            .arg(withoutPassword(text));
    return false;
}
