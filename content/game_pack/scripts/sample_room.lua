-- The sample location's script: the game calls each function with the location's handle.
function onLoadLocation(h)
    log("sample_room: loaded (handle " .. h .. ")\n")
end

function onRunLocation(h)
    log("sample_room: running (handle " .. h .. ")\n")
end
