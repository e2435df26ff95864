#pragma once

#include "core/base_service.h"
#include "core/records.h"

class IImagemRepositoryLocal : public virtual IRepository<ImagemModel> {};

// Banner pictures: the bytes go to <images dir>/<id>.png, the row keeps the path.
class ImagemRepositoryLocal : public TableRepositoryLocal<ImagemModel>,
                              public IImagemRepositoryLocal {
public:
    QString tableName() const override { return QStringLiteral("imagem"); }
    void create(QStringList& batch) const override;
    Row toMap(const ImagemModel& record) const override;
    // Reads the picture file; throws DatabaseException when it cannot be read.
    ImagemModel fromMap(const QVariantMap& row) const override;

    QCoro::Task<qint64> save(ImagemModel& record) override;
    QCoro::Task<int> remove(ImagemModel& record) override;

    static QString imagePathFor(const QString& id);

protected:
    // A banner whose file cannot be read is left out (and said so) instead of failing
    // the whole list.
    std::optional<ImagemModel> readRow(const QVariantMap& row) const override;
};

class IImagemService : public IService<ImagemModel> {};

class ImagemService : public BaseService<IImagemService, IImagemRepositoryLocal> {
public:
    using BaseService::BaseService;
};
