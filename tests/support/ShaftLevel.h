#pragma once
// A small level that is won by holding right: from the entry (column 1) the runner pushes the blue
// ball into the shaft, and it drops onto the door. Map signs as test::LevelText reads them.
#include <string>
#include <vector>

namespace kirpo::test {

inline const std::vector<std::string> kShaftLevel = {
    "##########",  //
    "#........#",  //
    "#..#.....#",  //
    "#........#",  //
    "#....b...#",  //
    "#.####.###",  //
    "#.####.###",  //
    "#.####D###",  //
    "#........#",  //
    "##########",
};

}  // namespace kirpo::test
