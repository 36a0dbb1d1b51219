// Mapping a first-page answer into a ListModel, beside the least any reader of those bytes must
// do: simdjson's on-demand parser visiting every key and value once, building nothing.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/records/ListModel.hpp"
#include "platform/core/Mapper.hpp"

namespace {

// Read from the source tree once, on first use, and shared by both benchmarks below so that both
// measure the same bytes.
const std::string& listPage() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(VAROK_SOURCE_DIR) + "/tests/data/list_page.json",
                         std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (text.empty()) std::abort();  // a benchmark of nothing would mislead
        return text;
    }();
    return bytes;
}

void BM_ListModelFromJson(benchmark::State& state) {
    const std::string& bytes = listPage();
    for (auto _ : state) {
        auto page = core::Mapper::recordFromJson<ListModel>(bytes);
        if (!page) state.SkipWithError("the fixture did not map");
        benchmark::DoNotOptimize(page);
    }
    // Reported as throughput so that it can be set beside the on-demand lower bound.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ListModelFromJson);

// Walks every value depth first, in document order as the on-demand parser requires, and folds
// something from each into the sum so the walk cannot be dropped as unused. Keys and strings add
// their length; integers add their low byte (300 adds 44); doubles add 1 unless zero.
std::uint64_t touch(simdjson::ondemand::value value) {
    std::uint64_t sum = 0;
    switch (value.type().value()) {
        case simdjson::ondemand::json_type::object:
            for (auto field : value.get_object()) {
                sum += field.unescaped_key().value().size();
                sum += touch(field.value());
            }
            break;
        case simdjson::ondemand::json_type::array:
            for (auto element : value.get_array()) sum += touch(element.value());
            break;
        case simdjson::ondemand::json_type::string:
            sum += value.get_string().value().size();
            break;
        case simdjson::ondemand::json_type::number: {
            simdjson::ondemand::number n = value.get_number().value();
            sum += n.is_double() ? static_cast<std::uint64_t>(n.get_double() != 0)
                                 : static_cast<std::uint64_t>(n.get_int64() & 0xff);
            break;
        }
        case simdjson::ondemand::json_type::boolean:
            sum += value.get_bool().value();
            break;
        case simdjson::ondemand::json_type::null:
            sum += value.is_null() ? 1 : 0;
            break;
    }
    return sum;
}

void BM_ListPageOnDemandLowerBound(benchmark::State& state) {
    // The padded copy and the parser are made once, outside the timed loop, so neither the copy
    // nor the parser's buffers are counted per iteration.
    simdjson::padded_string padded(listPage());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        // iterate only prepares the document; the parsing happens as touch reaches each value.
        simdjson::ondemand::document doc = parser.iterate(padded);
        benchmark::DoNotOptimize(touch(doc.get_value()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * padded.size()));
}
BENCHMARK(BM_ListPageOnDemandLowerBound);

}  // namespace
