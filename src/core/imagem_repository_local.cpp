/*
 * Stores banner pictures as files beside rows that hold their paths, and keeps the two in step.
 * save writes the file before the row and remove marks the row before deleting the file, so a
 * failure halfway leaves a spare file rather than a live row without its picture. Reading goes two
 * ways: fromMap loads the bytes, with readRow turning an unreadable picture into a skipped row,
 * while listarArquivos only checks that the file is readable. Display copies are prepared after a
 * save and removed with the banner.
 */
#include "core/imagem_repository_local.h"

#include "core/copia_exibicao.h"
#include "core/settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ImagemRepositoryLocal::imagePathFor(const QString& id) {
    return QDir(Settings::imagesDir()).filePath(id + QStringLiteral(".png"));
}

Row ImagemRepositoryLocal::toMap(const ImagemModel& r) const {
    Row row = baseToMap(r.base);
    // An empty path is stored as a NULL of text type, not as an empty string.
    row << qMakePair(QStringLiteral("image_path"), r.imagePath.isEmpty()
                                                       ? QVariant(QMetaType(QMetaType::QString))
                                                       : QVariant(r.imagePath));
    return row;
}

ImagemModel ImagemRepositoryLocal::fromMap(const QVariantMap& row) const {
    ImagemModel m;
    m.base = baseFromMap(row);
    const QString path = optionalTextColumn(row, QStringLiteral("image_path")).value_or(QString());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw DatabaseException(
            QStringLiteral("Não foi possível ler a imagem %1 (%2)")
                .arg(m.base.id, path.isEmpty() ? QStringLiteral("sem caminho") : path));
    m.bytes = file.readAll();
    return m;
}

std::optional<ImagemModel> ImagemRepositoryLocal::readRow(const QVariantMap& row) const {
    try {
        // Only DatabaseException leaves the row out; other types, such as TypeException, still
        // reach the caller.
        return fromMap(row);
    } catch (const DatabaseException& e) {
        qWarning().noquote() << "Imagem ignorada:" << e.message();
        return std::nullopt;
    }
}

qint64 ImagemRepositoryLocal::save(ImagemModel& record) {
    const QString path = imagePathFor(record.base.id);
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw DatabaseException(
                QStringLiteral("Erro ao criar diretório %1").arg(QFileInfo(path).absolutePath()));
        // Written whole or not at all: a half-written banner would be unreadable later.
        QSaveFile file(path);
        // A short write counts as a failure too. Without commit, QSaveFile discards its temporary
        // file and nothing appears at path.
        if (!file.open(QIODevice::WriteOnly) || file.write(record.bytes) != record.bytes.size() ||
            !file.commit())
            throw DatabaseException(
                QStringLiteral("Erro ao gravar a imagem %1: %2").arg(path, file.errorString()));
        record.imagePath = path;
    }
    const qint64 linha = insertRow(toMap(record));
    // The idle screen shows it without decoding it first.
    CopiaExibicao::prepararEmSegundoPlano(record.base.id, path);
    return linha;
}

QList<ImagemModel> ImagemRepositoryLocal::listarArquivos() {
    QSqlQuery q(DatabaseLocal().open());
    q.setForwardOnly(true);
    execOrThrow(
        q, QStringLiteral("SELECT * FROM %1 WHERE data_hora_deletado IS NULL").arg(tableName()),
        {});
    QList<ImagemModel> out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), rec.value(i));
        ImagemModel m;
        m.base = baseFromMap(row);
        m.imagePath = optionalTextColumn(row, QStringLiteral("image_path")).value_or(QString());
        // Checks access without opening the file, so a readable but damaged picture stays in the
        // list.
        if (m.imagePath.isEmpty() || !QFileInfo(m.imagePath).isReadable()) {
            qWarning().noquote() << "Imagem ignorada:" << m.base.id << "sem arquivo legível"
                                 << m.imagePath;
            continue;
        }
        out << std::move(m);
    }
    return out;
}

int ImagemRepositoryLocal::remove(ImagemModel& record) {
    const int changed = softDelete(record.base);
    const QString path = imagePathFor(record.base.id);
    // A file that cannot be deleted is only logged: the row is already marked, and the return
    // value is still the one from softDelete.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qWarning().noquote() << "Não foi possível apagar o arquivo" << path;
    CopiaExibicao::remover(record.base.id);
    return changed;
}
