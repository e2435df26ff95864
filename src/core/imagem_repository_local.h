#pragma once

#include "core/base_service.h"
#include "core/records.h"

class IImagemRepositoryLocal : public virtual IRepository<ImagemModel> {
public:
    // The live banners without their bytes: each with `imagePath` set to its picture file,
    // which exists. For showing them, where reading every picture whole would be wasted.
    virtual QList<ImagemModel> listarArquivos() = 0;
};

// Banner pictures: the bytes go to <images dir>/<id>.png, the row keeps the path. The
// display copies of a banner (core/copia_exibicao.h) go with it.
class ImagemRepositoryLocal : public TableRepositoryLocal<ImagemModel>,
                              public IImagemRepositoryLocal {
public:
    QString tableName() const override { return QStringLiteral("imagem"); }
    Row toMap(const ImagemModel& record) const override;
    // Reads the picture file; throws DatabaseException when it cannot be read.
    ImagemModel fromMap(const QVariantMap& row) const override;

    qint64 save(ImagemModel& record) override;
    int remove(ImagemModel& record) override;
    QList<ImagemModel> listarArquivos() override;

    static QString imagePathFor(const QString& id);

protected:
    // A banner whose file cannot be read is left out (and said so) instead of failing
    // the whole list.
    std::optional<ImagemModel> readRow(const QVariantMap& row) const override;
};

class IImagemService : public IService<ImagemModel> {
public:
    // The live banners without their bytes, each with its picture file in `imagePath`.
    virtual QList<ImagemModel> listarArquivos() {
        QList<ImagemModel> todas = getAll();
        for (ImagemModel& imagem : todas) {
            imagem.bytes.clear();
            imagem.imagePath = ImagemRepositoryLocal::imagePathFor(imagem.base.id);
        }
        return todas;
    }
};

class ImagemService : public BaseService<IImagemService, IImagemRepositoryLocal> {
public:
    using BaseService::BaseService;
    QList<ImagemModel> listarArquivos() override { return repository->listarArquivos(); }
};
