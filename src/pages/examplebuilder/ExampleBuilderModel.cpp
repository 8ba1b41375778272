#include "pages/examplebuilder/ExampleBuilderModel.h"

#include "pages/examplebuilder/ExamConstants.h"

ExampleBuilderModel &ExampleBuilderModel::getInstance()
{
    static ExampleBuilderModel model;
    return model;
}

void ExampleBuilderModel::reset()
{
    getInstance() = ExampleBuilderModel();
}

uint ExampleBuilderModel::TotalPage() const
{
    return (TotalRecord() + ExamConstants::FIELD - 1) / ExamConstants::FIELD;
}
