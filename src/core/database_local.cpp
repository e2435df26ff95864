#include "core/database_local.h"

#include "core/esquema.h"
#include "core/exception.h"
#include "core/settings.h"
#include "core/sql.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <sqlite3.h>
#endif

namespace {
const QString connectionName = QStringLiteral("ombrel.db");
bool g_open = false;      // the process-wide handle; set once the first open succeeded
quint64 g_aberturas = 0;  // successful opens so far: a new handle may hold another file
QString g_caminho;        // the file that handle has open
// Qt's own busy timeout, which the statements after the open keep.
constexpr int esperaDepoisDeAbertoMs = 5000;

// SQLite's primary result code (the low byte of an extended one) says whose fault it is.
FalhaAbertura causaDoCodigo(int codigo) {
    switch (codigo & 0xff) {
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
            return FalhaAbertura::ArquivoDanificado;
        case 3:  // SQLITE_PERM
        case 8:  // SQLITE_READONLY
            return FalhaAbertura::SemPermissao;
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return FalhaAbertura::EmUso;
        default:
            return FalhaAbertura::Outra;
    }
}

QString motivoDoSistema(const std::error_code& erro) {
    if (erro == std::errc::permission_denied || erro == std::errc::operation_not_permitted)
        return QStringLiteral("o usuário %1 não tem permissão").arg(Settings::userName());
    if (erro == std::errc::not_a_directory || erro == std::errc::file_exists)
        return QStringLiteral("um dos nomes do caminho é um arquivo, não uma pasta");
    if (erro == std::errc::read_only_file_system)
        return QStringLiteral("o disco está somente para leitura");
    if (erro == std::errc::no_space_on_device)
        return QStringLiteral("o disco está cheio");
    return QString::fromLocal8Bit(erro.message());
}

// The folder of the database, created when missing and tried for writing, so that a
// folder that cannot hold the file is named as such instead of as a file SQLite cannot
// open. Empty when the folder is fine, else what is wrong with it.
QString prepararPasta(const QString& pasta) {
    std::error_code erro;
    const std::filesystem::path caminho(QDir::toNativeSeparators(pasta).toStdWString());
    if (!std::filesystem::is_directory(caminho, erro)) {
        if (std::filesystem::exists(caminho, erro))
            return QStringLiteral("A pasta de dados %1 é um arquivo, não uma pasta.")
                .arg(QDir::toNativeSeparators(pasta));
        if (!std::filesystem::create_directories(caminho, erro) && erro)
            return QStringLiteral("Não foi possível criar a pasta de dados %1: %2.")
                .arg(QDir::toNativeSeparators(pasta), motivoDoSistema(erro));
    }
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".tarvio-XXXXXX")));
    if (!teste.open())
        return QStringLiteral(
                   "A pasta de dados %1 não permite gravação: o usuário %2 não pode "
                   "criar arquivos nela.")
            .arg(QDir::toNativeSeparators(pasta), Settings::userName());
    return {};
}

// What another program holding the file looks like to the person at the screen.
DatabaseOpenException emUso(const QString& path, const QString& erro) {
    return DatabaseOpenException(
        FalhaAbertura::EmUso,
        QStringLiteral("Outro programa está usando o arquivo %1 e o mantém bloqueado (%2).")
            .arg(QDir::toNativeSeparators(path), erro));
}

// The schema version of an existing file, read through a read-only connection so that a
// file of a newer schema is never opened for writing: SQLite may roll back a journal or
// otherwise write on the first read of a read-write connection. -1 when the read-only read
// cannot tell (a journal to roll back, a file that is not a database, ...): the read-write
// open then gives its own account. A lock held by another program is reported at once.
int versaoSomenteLeitura(const QString& path) {
    const QString nome = connectionName + QStringLiteral("-versao");
    int versao = -1;
    QString ocupado;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(DatabaseLocal::esperaPorTentativaMs));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
                versao = q.value(0).toInt();
            else if (causaDoCodigo(codigoDoErroSql(q.lastError())) == FalhaAbertura::EmUso)
                ocupado = textoDoErroSql(q.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (!ocupado.isEmpty())
        throw emUso(path, ocupado);
    return versao;
}

DatabaseOpenException versaoMaisNova(const QString& path, int versao, int conhecida) {
    return DatabaseOpenException(
        FalhaAbertura::VersaoMaisNova,
        QStringLiteral("Os dados em %1 são de uma versão mais nova do Tarvio (esquema %2; esta "
                       "versão conhece até o esquema %3). O arquivo não foi aberto para "
                       "gravação.")
            .arg(QDir::toNativeSeparators(path), QString::number(versao),
                 QString::number(conhecida)));
}
}  // namespace

DatabaseLocal::DatabaseLocal(QString nomeArquivo, int versao)
    : m_nomeArquivo(std::move(nomeArquivo)), m_versao(versao) {}

QString DatabaseLocal::getPath() const {
    return QDir(pasta()).filePath(m_nomeArquivo);
}

QString DatabaseLocal::pasta() const {
    return QDir(Settings::dataDir()).filePath(QStringLiteral("databases"));
}

QSqlDatabase DatabaseLocal::open() {
    if (g_open) {
        // One stat per use: cheap beside the statement it precedes.
        if (QFileInfo::exists(g_caminho))
            return QSqlDatabase::database(connectionName, false);
        resgatarArquivoSumido();
    }

    const QString dir = pasta();
    if (const QString erro = prepararPasta(dir); !erro.isEmpty())
        throw DatabaseOpenException(FalhaAbertura::PastaInacessivel, erro);
    const QString path = QDir(dir).filePath(m_nomeArquivo);
    const QFileInfo info(path);
    if (info.isDir())
        throw DatabaseOpenException(
            FalhaAbertura::ArquivoDanificado,
            QStringLiteral("Em %1 há uma pasta, não o arquivo do banco de dados.")
                .arg(QDir::toNativeSeparators(path)));
    if (info.exists() && (!info.isReadable() || !info.isWritable()))
        throw DatabaseOpenException(
            FalhaAbertura::SemPermissao,
            QStringLiteral("O banco de dados %1 não pode ser %2 pelo usuário %3.")
                .arg(QDir::toNativeSeparators(path),
                     info.isReadable() ? QStringLiteral("gravado") : QStringLiteral("lido"),
                     Settings::userName()));
    if (info.exists() && info.size() > 0) {
        if (const int versao = versaoSomenteLeitura(path); versao > m_versao)
            throw versaoMaisNova(path, versao, m_versao);
    }

    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(esperaPorTentativaMs));
    const auto fechar = [&] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    };
    const auto fail = [&](const QString& text, FalhaAbertura causa) {
        fechar();
        if (causa == FalhaAbertura::EmUso)
            throw emUso(path, text);
        throw DatabaseOpenException(
            causa, QStringLiteral("Erro ao abrir o banco de dados %1: %2").arg(path, text));
    };
    if (!db.open())
        fail(textoDoErroSql(db.lastError()), causaDoCodigo(codigoDoErroSql(db.lastError())));

    try {
        onConfigureBeforeOpenDatabase(db);
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("PRAGMA user_version"));
        const int version = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        // Checked again on the connection that writes, before it writes anything: the file
        // may have been replaced since the read-only look.
        if (version > m_versao)
            throw versaoMaisNova(path, version, m_versao);
        // Proves the file can be written before anything relies on it: a read-only file
        // fails here instead of on the first save.
        execOrThrow(q, QStringLiteral("BEGIN IMMEDIATE"));
        execOrThrow(q, QStringLiteral("ROLLBACK"));
        // A file at this build's version is left exactly as it is; a new or older one takes
        // the schema's steps from its version on, each relabelling the file as it commits.
        if (version < m_versao)
            Esquema::migrar(db, version, m_versao);
        // Later statements wait for another program's lock as long as Qt's default lets
        // them, as they always have.
        execOrThrow(q, QStringLiteral("PRAGMA busy_timeout = %1").arg(esperaDepoisDeAbertoMs));
        onOpen(db);
    } catch (const DatabaseOpenException&) {
        fechar();
        throw;
    } catch (const SqlException& e) {
        fail(e.message(), causaDoCodigo(e.codigo()));
    } catch (const DatabaseException& e) {
        fail(e.message(), FalhaAbertura::Outra);
    }
    g_open = true;
    ++g_aberturas;
    g_caminho = path;
    onConfigureAfterOpenDatabase(db);
    return db;
}

void DatabaseLocal::resgatarArquivoSumido() {
    // Deleted or moved away while the kiosk runs: SQLite would go on writing to a file no
    // longer on disk, and the pairing and settings would be gone at the next start. The
    // open handle still reads it, so its contents are written again where they belong.
    qWarning().noquote() << "O banco de dados" << QDir::toNativeSeparators(g_caminho)
                         << "sumiu com o aplicativo aberto; gravando de novo o que ele tinha.";
    {
        QSqlDatabase antigo = QSqlDatabase::database(connectionName, false);
        QSqlQuery q(antigo);
        bool gravado = QDir().mkpath(QFileInfo(g_caminho).path()) &&
                       q.prepare(QStringLiteral("VACUUM INTO ?"));
        if (gravado) {
            q.addBindValue(g_caminho);
            gravado = q.exec();
        }
        if (!gravado)
            qWarning().noquote() << "Não foi possível gravar o banco de dados de novo; um novo "
                                    "será criado:"
                                 << q.lastError().text();
        q.finish();
        antigo.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    g_open = false;
}

void DatabaseLocal::onConfigureBeforeOpenDatabase(QSqlDatabase& db) {
    QSqlQuery q(db);
    execOrThrow(q, QStringLiteral("PRAGMA foreign_keys = OFF"));
}

void DatabaseLocal::onOpen(QSqlDatabase& db) {
    QSqlQuery q(db);
    execOrThrow(q, QStringLiteral("PRAGMA user_version"));
    const int version = q.next() ? q.value(0).toInt() : 0;
    qInfo().noquote() << "db version" << version;
}

void DatabaseLocal::onConfigureAfterOpenDatabase(QSqlDatabase& db) {
    QSqlQuery q(db);
    execOrThrow(q, QStringLiteral("PRAGMA foreign_keys = ON"));
}

QString DatabaseLocal::moverParaOLado(const QString& path, const QDateTime& agora) {
    const QString destino =
        path + QStringLiteral(".danificado-") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFileInfo::exists(destino))
        throw DatabaseException(QStringLiteral("Já existe %1.").arg(destino));
    // A directory or a read-only file moves like any other entry of a writable folder.
    if (!QDir().rename(path, destino))
        throw DatabaseException(
            QStringLiteral("Não foi possível mover %1 para %2.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(destino)));
    // SQLite's side files belong to the moved file; left behind they would be replayed
    // into the new one.
    for (const QString& lado :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(path + lado))
            QDir().rename(path + lado, destino + lado);
    }
    qWarning().noquote() << "Banco de dados movido para" << destino;
    return destino;
}

std::optional<DatabaseLocal::MarcaDeEscrita> DatabaseLocal::marcaDeEscrita() {
#ifdef Q_OS_WIN
    // Qt's Windows driver carries its own SQLite, whose handle only it may use.
    return std::nullopt;
#else
    const QSqlDatabase db = DatabaseLocal().open();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return std::nullopt;
    sqlite3* const conexao = *static_cast<sqlite3* const*>(handle.constData());
    if (!conexao)
        return std::nullopt;
    // Counts every row changed on this handle since it opened, whatever wrote it.
    return MarcaDeEscrita{g_aberturas, sqlite3_total_changes64(conexao)};
#endif
}

void DatabaseLocal::resetForTests() {
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    g_open = false;
}
