-- The sample's achievements. The game calls onAddAchivement(name, count) after each award and
-- onApplyAchivement(achievement, key, value) with what it reports (movies, searches, hints); this
-- script decides what is earned, reports progress, and unlocks a piece of the story per award.
local story = { "piece_1", "piece_2", "piece_3", "piece_4" }

function onAddAchivement(name, count)
    log("achivements: " .. name .. " earned, " .. count .. " in all\n")
    local piece = story[count]
    if piece then game_set_var("history", "flower_" .. count, piece) end
end

-- The movies watched to their end are kept with the saved game.
local movies = { "intro", "odd" }

local function count_movies()
    local n = 0
    for _, movie in ipairs(movies) do
        if game_get_var("achivements", "movie_" .. movie) == "1" then n = n + 1 end
    end
    return n
end

function onApplyAchivement(achievement, key, value)
    log("achivements: " .. achievement .. " " .. key .. " " .. value .. "\n")
    if achievement == "all_movies" and key == "finished" then
        achivement_add("movie_watcher")
        game_set_var("achivements", "movie_" .. value, "1")
        local n = count_movies()
        if n >= 2 then
            achivement_add("cinephile")
        else
            achivement_progress("cinephile", "achivements\\progress\\movies_before", tostring(n),
                                "achivements\\progress\\movies_after", n / 2)
        end
    elseif achievement == "ispy" then
        achivement_add("first_search")
    elseif achievement == "skulls" and key == "found" then
        achivement_add("skull_finder")
    end
end
