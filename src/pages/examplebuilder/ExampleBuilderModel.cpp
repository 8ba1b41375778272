/*
 * Keeps the one worksheet state within the app state and works out its sheet count.
 */
#include "pages/examplebuilder/ExampleBuilderModel.h"

#include "pages/examplebuilder/ExamConstants.h"
#include "platform/AppState.h"

ExampleBuilderModel &ExampleBuilderModel::getInstance()
{
    return platform::AppState::part<ExampleBuilderModel>();
}

void ExampleBuilderModel::reset()
{
    platform::AppState::renew<ExampleBuilderModel>();
}

uint ExampleBuilderModel::TotalPage() const
{
    // Rounds up: at three a sheet, 7 questions give 9 / 3 = 3.
    return (TotalRecord() + ExamConstants::FIELD - 1) / ExamConstants::FIELD;
}
