#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BaseModel;

// Told the industries a chooser's user saved, in the order they were ticked, with the remark the
// chooser was given.
class MultiLevelMultiSelectDelegate {
public:
    virtual ~MultiLevelMultiSelectDelegate() = default;
    virtual void saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                           std::int64_t remark) = 0;
};
