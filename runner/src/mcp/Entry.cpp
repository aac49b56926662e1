#include "mcp/Entry.h"

#include <boost/json/array.hpp>

namespace mcp {

boost::json::object server_entry(std::string_view exe) {
    return boost::json::object{{"args", boost::json::array{kServerArgument}}, {"command", exe}};
}

}  // namespace mcp
